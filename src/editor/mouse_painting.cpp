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
        return;
    }
    devices::mouseHidePointer(mouse());
    change().cursorColumn = cellOf(pointer.x - state_.gridLeft);
    change().cursorRow = cellOf(pointer.y - state_.gridTop);
    screen().plotPixel(state_.cursorColumn + layout::previewLeft, state_.cursorRow + layout::previewTop,
                       state_.currentColour);
    screen().fillBox(cursorCellX(), cursorCellY(), cursorCellX() + layout::cellPitch,
                     cursorCellY() + layout::cellPitch, state_.currentColour);
    redrawGrid();
    devices::mouseShowPointer(mouse());
    dispatchPoint();
}

}  // namespace morv::editor
