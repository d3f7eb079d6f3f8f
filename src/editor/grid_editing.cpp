// The enlarged grid with its cursor and readout, and the keyboard commands.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace morv::editor {

using devices::PrintEnd;

namespace {

// Characters a number takes in the screen's number format: sign or blank,
// digits, one blank.
std::size_t numberTextLength(std::int16_t value) {
    int magnitude = value < 0 ? -static_cast<int>(value) : value;
    std::size_t digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits + 2;
}

}  // namespace

void Editor::redrawGrid() {
    dispatchPoint();
    keyTrap().disableAllKeys();
    const EditorState& s = state_;
    const int right = layout::cellPitch * s.spriteWidth + s.gridLeft;
    const int bottom = layout::cellPitch * s.spriteHeight + s.gridTop;

    const int heightLimit = layout::cellPitch * s.spriteHeight;
    for (int i = 0; i <= heightLimit; i += layout::cellPitch) {
        dispatchPoint();
        screen().drawLine(s.gridLeft, s.gridTop + i, right, s.gridTop + i, layout::gridAttribute);
    }
    const int widthLimit = layout::cellPitch * s.spriteWidth;
    for (int i = 0; i <= widthLimit; i += layout::cellPitch) {
        dispatchPoint();
        screen().drawLine(s.gridLeft + i, s.gridTop, s.gridLeft + i, bottom, layout::gridAttribute);
    }

    screen().putImageXor(cursorCellX(), cursorCellY(), s.cursorImage);

    const std::int16_t row = wrap16(s.cursorRow + 1);
    const std::int16_t column = wrap16(s.cursorColumn + 1);
    screen().moveTextCursor(2, 1);
    screen().printText("cursor:", PrintEnd::noEnd);
    screen().printNumber(row, PrintEnd::noEnd);
    screen().printText(",", PrintEnd::noEnd);
    screen().printNumber(column, PrintEnd::noEnd);
    // Blanks over whatever a longer readout left behind.
    const std::size_t length = 7 + numberTextLength(row) + 1 + numberTextLength(column);
    const std::size_t padding = length < layout::readoutWidth ? layout::readoutWidth - length : 0;
    screen().printText(std::string(padding, ' '), PrintEnd::lineEnd);

    keyTrap().enableAllKeys();
    dispatchPoint();
}

void Editor::redrawCursorCell() {
    dispatchPoint();
    const EditorState& s = state_;
    const int right = layout::cellPitch * s.spriteWidth + s.gridLeft;
    const int bottom = layout::cellPitch * s.spriteHeight + s.gridTop;
    const int x = cursorCellX();
    const int y = cursorCellY();
    // The cell's edges are grid lines where they lie within the grid (a
    // click beside the grid puts the cursor outside it), clipped to it.
    const int left = std::max(x, static_cast<int>(s.gridLeft));
    const int lineRight = std::min(x + layout::cellPitch, right);
    const int top = std::max(y, static_cast<int>(s.gridTop));
    const int lineBottom = std::min(y + layout::cellPitch, bottom);
    // One step without a dispatch point: a handler run in it that moved the
    // cursor would leave this outline drawn where the cursor no longer is.
    devices::Screen& grid = machine_.screen();
    for (const int lineY : {y, y + layout::cellPitch}) {
        if (lineY >= s.gridTop && lineY <= bottom && left <= lineRight) {
            grid.drawLine(left, lineY, lineRight, lineY, layout::gridAttribute);
        }
    }
    for (const int lineX : {x, x + layout::cellPitch}) {
        if (lineX >= s.gridLeft && lineX <= right && top <= lineBottom) {
            grid.drawLine(lineX, top, lineX, lineBottom, layout::gridAttribute);
        }
    }
    grid.putImageXor(x, y, s.cursorImage);
    dispatchPoint();
}

void Editor::eraseCursor() {
    dispatchPoint();
    pollMouse();
    screen().putImageXor(cursorCellX(), cursorCellY(), state_.cursorImage);
    dispatchPoint();
}

void Editor::paintCursorCell() {
    dispatchPoint();
    // A space paint is a stroke of its own, also while the button paints.
    const StrokeScope stroke(history_, sprite_.frameOnView());
    paintCell(state_.cursorColumn, state_.cursorRow, state_.currentColour);
    dispatchPoint();
}

void Editor::paintCell(const std::int16_t& column, const std::int16_t& row, const std::int16_t& colour) {
    devices::Screen& preview = screen();
    changeCell(column, row, colour);
    preview.plotPixel(column + layout::previewLeft, row + layout::previewTop, colour);
    const auto left = [&] { return layout::cellPitch * column + state_.gridLeft; };
    const auto top = [&] { return layout::cellPitch * row + state_.gridTop; };
    screen().fillBox(left(), top(), left() + layout::cellPitch, top() + layout::cellPitch, colour);
}

void Editor::changeCell(int column, int row, std::int16_t colour) {
    // Only a paint on the editor's own page changes the sprite: a handler run
    // behind a dialog paints the dialog's page. The page is looked at without
    // a dispatch point, so the change and the preview pixel drawn with it are
    // one step.
    if (machine_.screen().activePage() != 0 || !sprite_.contains(column, row)) {
        return;
    }
    const auto after = static_cast<std::uint8_t>(colour & 0x0F);
    const int cell = sprite_.cellIndex(column, row);
    history_.paint(cell, sprite_.atIndex(cell), after);
    sprite_.setIndex(cell, after);
}

void Editor::moveCursorUp() { moveCursorBy(0, -1); }
void Editor::moveCursorDown() { moveCursorBy(0, 1); }
void Editor::moveCursorRight() { moveCursorBy(1, 0); }
void Editor::moveCursorLeft() { moveCursorBy(-1, 0); }

void Editor::moveCursorBy(int columns, int rows) {
    dispatchPoint();
    eraseCursor();
    // The cursor stays on the grid: a move over an edge leaves it where it
    // is, and the redraw puts the outline back unchanged.
    dispatchPoint();
    const int column = state_.cursorColumn + columns;
    const int row = state_.cursorRow + rows;
    if (column >= 0 && column < state_.spriteWidth && row >= 0 && row < state_.spriteHeight) {
        state_.cursorColumn = wrap16(column);
        state_.cursorRow = wrap16(row);
    }
    redrawGrid();
    dispatchPoint();
}

void Editor::nextColour() {
    dispatchPoint();
    changeColourTo(state_.currentColour + 1 >= 16 ? std::int16_t{15} : wrap16(state_.currentColour + 1));
    dispatchPoint();
}

void Editor::previousColour() {
    dispatchPoint();
    changeColourTo(state_.currentColour - 1 <= 0 ? std::int16_t{0} : wrap16(state_.currentColour - 1));
    dispatchPoint();
}

void Editor::changeColourTo(std::int16_t colour) {
    state_.currentColour = colour;
    drawSwatch();
    screen().moveTextCursor(1, 1);
    screen().printText("color:", PrintEnd::lineEnd);
}

}  // namespace morv::editor
