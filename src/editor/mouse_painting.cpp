// Painting with the left mouse button held over the grid.
#include "editor/editor.h"

namespace morv::editor {

namespace {

// The cell of a pixel offset from the grid's edge, rounded toward minus
// infinity: offsets -1 to -5 give -1, not 0.
std::int16_t cellOf(int offset) {
    const int q = offset / layout::cellPitch;
    return wrap16(offset % layout::cellPitch < 0 ? q - 1 : q);
}

}  // namespace

void Editor::pollMouse() {
    dispatchPoint();
    devices::MouseState pointer;
    devices::mouseReadState(mouse(), pointer);
    dispatchPoint();
    if (pointer.left != -1) {
        // The stroke of a press ends with its release.
        buttonStroke_.reset();
        if (pointer.right == -1) {
            pickColour(pointer);
        }
        return;
    }
    // A press paints into the stroke already open (a space paint this poll
    // is nested in), or begins its own.
    if (!history_.strokeOpen()) {
        buttonStroke_.emplace(history_, sprite_.frameOnView());
    }
    devices::mouseHidePointer(mouse());
    dispatchAndChange().cursorColumn = cellOf(pointer.x - state_.gridLeft);
    dispatchAndChange().cursorRow = cellOf(pointer.y - state_.gridTop);
    paintCell(state_.cursorColumn, state_.cursorRow, state_.currentColour);
    redrawGrid();
    devices::mouseShowPointer(mouse());
    dispatchPoint();
}

void Editor::pickColour(const devices::MouseState& pointer) {
    // Only over the editor's own page: behind a dialog the right button
    // does what it always did, nothing.
    if (phase_ != RunPhase::editorPage) {
        return;
    }
    const int column = cellOf(pointer.x - state_.gridLeft);
    const int row = cellOf(pointer.y - state_.gridTop);
    if (column < 0 || column >= state_.spriteWidth || row < 0 || row >= state_.spriteHeight) {
        return;
    }
    const std::uint8_t colour = sprite_.at(column, row);
    if (colour != state_.currentColour) {
        changeColourTo(colour);
    }
    dispatchPoint();
}

}  // namespace morv::editor
