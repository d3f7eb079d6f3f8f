// Saving the sprite: the question, the capture of the preview, the file name,
// the file, and the message, all on page 1 so the editor's page stays as it is.
#include <array>
#include <cerrno>
#include <variant>

#include "editor/editor.h"
#include "pngread/png_save.h"
#include "spritefile/image_record.h"
#include "spritefile/latin1.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_file.h"

namespace morv::editor {

using devices::PrintEnd;

void Editor::saveSprite() {
    askIntoAnswer("ARE YOU SURE YOU WANT TO SAVE (Y,N)");
    if (answerMeansNo()) {
        showEditorPage();
        dispatchPoint();
        return;
    }

    screen().setScreenMode(layout::editorMode, 0, 0);
    screen().captureImage(layout::previewLeft, layout::previewTop, state_.spriteWidth + layout::previewLeft - 1,
                          state_.spriteHeight + layout::previewTop - 1, state_.captureBuffer);

    showDialogPage();
    screen().clearScreen();
    screen().moveTextCursor(20, 20);
    fileName_ = askForText("Name of the file:");
    dispatchPoint();
    const std::string name = spritefile::latin1ToUtf8(fileName_);
    // A name ending in ".png" saves the picture as a PNG, any other the
    // sprite file; a PNG holds one picture, the frame on view.
    spritefile::WriteResult written{.error = spritefile::FileError::pathFileAccess, .systemError = ENOMEM};
    if (!pngread::namesPng(name)) {
        written = spritefile::writeSpriteFile(files_, name, savedData());
    } else if (const pngread::PngEncoding png = pngread::savedPng(frameOnViewData()); png.error.empty()) {
        written = spritefile::writeFileSafely(files_, name, png.bytes);
    }

    if (!written.ok()) {
        // A failed save loses nothing: the reason is shown, and after a key
        // the editor is back as it was, to save again under another name.
        screen().clearScreen();
        screen().moveTextCursor(20, 20);
        screen().printText(devices::errorMessage(written.number()), PrintEnd::lineEnd);
        screen().beep();
        waitForUntrappedKey();
        showEditorPage();
        dispatchPoint();
        return;
    }

    screen().beep();
    screen().clearScreen();
    screen().moveTextCursor(20, 20);
    devices::Screen& page = screen();
    page.printText(fileName_, PrintEnd::nextZone);
    page.printText(" have been saved.", PrintEnd::lineEnd);
    waitForUntrappedKey();
    showEditorPage();
    dispatchPoint();
}

std::vector<std::uint8_t> Editor::frameOnViewData() const {
    // The captured preview, then zeros up to the cell count.
    const std::size_t recordSize = spritefile::imageRecordSize(state_.spriteWidth, state_.spriteHeight);
    const std::size_t length = spritefile::savedLength(state_.spriteWidth, state_.spriteHeight, recordSize);
    return spritefile::bufferBytes(state_.captureBuffer, length);
}

std::vector<std::uint8_t> Editor::savedData() const {
    const std::size_t recordSize = spritefile::imageRecordSize(state_.spriteWidth, state_.spriteHeight);
    if (sprite_.frameCount() == 1) {
        return frameOnViewData();
    }
    // The frames' records back to back, the frame on view as the preview's
    // capture, the others from the sprite.
    std::vector<std::uint8_t> data;
    std::vector<std::uint16_t> words(recordSize / 2);
    for (int f = 0; f < sprite_.frameCount(); ++f) {
        std::vector<std::uint8_t> record;
        if (f == sprite_.frameOnView()) {
            record = spritefile::bufferBytes(state_.captureBuffer, recordSize);
        } else {
            const std::span<const std::uint8_t> cells = sprite_.frameCells(f);
            spritefile::writeImageRecord(words, sprite_.width(), sprite_.height(), [&](int i, int j) {
                return cells[static_cast<std::size_t>(sprite_.cellIndex(i, j))];
            });
            record = spritefile::bufferBytes(words, recordSize);
        }
        data.insert(data.end(), record.begin(), record.end());
    }
    return data;
}

void Editor::waitForUntrappedKey() {
    // Trapped keys run their handlers here instead of ending the wait; only
    // an untrapped key ends it, and it is discarded.
    while (keyboard().readKey().empty()) {
    }
}

}  // namespace morv::editor
