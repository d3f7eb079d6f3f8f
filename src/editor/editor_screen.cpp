// The size prompt and the editor screen's fixed layout.
#include <algorithm>
#include <array>
#include <new>
#include <variant>

#include "devices/error.h"
#include "editor/editor.h"
#include "spritefile/image_record.h"

namespace morv::editor {

using devices::PrintEnd;

void Editor::askSpriteSize() {
    dispatchPoint();
    screen().setScreenMode(layout::editorMode);
    static constexpr std::array<devices::FieldType, 2> twoIntegers{devices::FieldType::integer,
                                                                   devices::FieldType::integer};
    for (;;) {
        screen().clearScreen();
        const auto answers = keyboard().inputFields("Set the size for the sprite (x,y): ", twoIntegers);
        dispatchAndChange().spriteWidth = std::get<std::int16_t>(answers[0]);
        dispatchAndChange().spriteHeight = std::get<std::int16_t>(answers[1]);
        dispatchPoint();
        std::string refusal;
        if (state_.spriteWidth > layout::maxSpriteWidth || state_.spriteHeight > layout::maxSpriteHeight) {
            refusal = "not bigger than " + spritefile::maxSpriteSize(",");
        } else if (state_.spriteWidth < 1 || state_.spriteHeight < 1) {
            // Sizes below 1 would give an editor without cells; they are
            // refused like sizes above the limits.
            refusal = "not smaller than 1,1";
        } else {
            break;
        }
        screen().clearScreen();
        screen().printText(refusal, PrintEnd::lineEnd);
        keyboard().waitForKey(0);
        dispatchPoint();
    }

    createCaptureBuffer();
}

void Editor::takeOpenedSprite() {
    dispatchPoint();
    screen().setScreenMode(layout::editorMode);
    // The key that ended the instruction screen is left for the size prompt
    // to read; with no prompt it would reach the editor's loop, where a space
    // paints.
    keyboard().clearQueue();
    dispatchAndChange().spriteWidth = wrap16(opened_[0].width);
    dispatchAndChange().spriteHeight = wrap16(opened_[0].height);
    createCaptureBuffer();
}

void Editor::paintOpenedSprite() {
    // The sprite becomes the file's, and its cells are drawn; the screen is
    // cleared to colour 0, so only the other cells need paint.
    sprite_ = Sprite::fromFrames(opened_);
    for (std::int16_t row = 0; row < state_.spriteHeight; ++row) {
        for (std::int16_t column = 0; column < state_.spriteWidth; ++column) {
            dispatchPoint();
            const auto colour = static_cast<std::int16_t>(sprite_.at(column, row));
            if (colour != 0) {
                paintCell(column, row, colour);
            }
        }
    }
    dispatchPoint();
    showFrameLabel();
}

void Editor::createCaptureBuffer() {
    // The buffer holds the whole image record of the preview, also for the
    // narrow sprites whose record is larger than one word per cell.
    dispatchPoint();
    const int cells = state_.spriteWidth * state_.spriteHeight;
    const std::size_t recordWords = spritefile::imageRecordSize(state_.spriteWidth, state_.spriteHeight) / 2;
    try {
        state_.captureBuffer.assign(std::max(static_cast<std::size_t>(cells) + 1, recordWords), 0);
    } catch (const std::bad_alloc&) {
        throw devices::ProgramError(devices::errors::outOfMemory);
    }
    sprite_ = Sprite(state_.spriteWidth, state_.spriteHeight);
    history_ = StrokeHistory(cells);
    dispatchPoint();
}

void Editor::drawSwatch() {
    screen().fillBox(80, 0, 64, 10, state_.currentColour);
    screen().drawBox(80, 0, 64, 10, 15);
}

void Editor::drawEditorScreen() {
    dispatchPoint();
    screen().setScreenMode(layout::editorMode);
    screen().clearScreen();

    // The cursor outline is drawn once, captured as an image and cleared.
    dispatchAndChange().cursorImage.fill(0);
    screen().drawBox(0, 0, 5, 5, layout::cursorAttribute);
    screen().captureImage(0, 0, 5, 5, state_.cursorImage);
    screen().clearScreen();

    screen().fillBox(0, 28, 640, 30, 7);
    screen().drawBox(0, 28, 640, 30, 14);
    drawSwatch();
    screen().moveTextCursor(1, 1);
    screen().printText("Color:", PrintEnd::lineEnd);
    screen().moveTextCursor(1, 22);
    screen().printText("(F1) color +   (F2) color -    (F3) save", PrintEnd::noEnd);
    screen().printText("", PrintEnd::lineEnd);
    screen().moveTextCursor(2, 22);
    screen().printText("(F10) quit ", PrintEnd::noEnd);
    screen().printText("  ", PrintEnd::lineEnd);
    screen().drawBox(39, 49, state_.spriteWidth + 40, state_.spriteHeight + 50, 8);
    dispatchPoint();
}

}  // namespace morv::editor
