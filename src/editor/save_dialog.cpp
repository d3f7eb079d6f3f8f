// Saving the sprite: the question, the capture of the preview, the file name,
// the file, and the message, all on page 1 so the editor's page stays as it is.
#include <array>
#include <variant>

#include "editor/editor.h"
#include "pngread/png_save.h"
#include "spritefile/image_record.h"
#include "spritefile/latin1.h"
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
    const std::size_t length = spritefile::savedLength(
        state_.spriteWidth, state_.spriteHeight, spritefile::imageRecordSize(state_.spriteWidth, state_.spriteHeight));
    // A name ending in ".png" gets the picture as a PNG, any other the sprite file.
    const spritefile::WriteResult written = pngread::writeSavedSprite(
        files_, spritefile::latin1ToUtf8(fileName_), spritefile::bufferBytes(state_.captureBuffer, length));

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

void Editor::waitForUntrappedKey() {
    // Trapped keys run their handlers here instead of ending the wait; only
    // an untrapped key ends it, and it is discarded.
    while (keyboard().readKey().empty()) {
    }
}

}  // namespace morv::editor
