#include "devices/line_echo.h"

#include <algorithm>
#include <string>

namespace morv::devices {

LineEcho::LineEcho(Screen& screen)
    : screen_(screen),
      columns_(screen.geometry().textColumns),
      lastTextRow_(screen.geometry().textRows - 1),
      start_{screen.cursorRow(), screen.cursorColumn()} {}

// Cells are laid out as sequential printing would place the characters: the
// next column, or column 1 of the next row, or, past the last row of the text
// area (or from the row below it), a scroll and column 1 of the last row.
void LineEcho::allocateCells(std::size_t count) {
    while (cells_.size() < count) {
        if (cells_.empty() && start_.column <= columns_) {
            cells_.push_back(start_);
            continue;
        }
        const Cell previous = cells_.empty() ? start_ : cells_.back();
        if (previous.column < columns_) {
            cells_.push_back({previous.row, previous.column + 1});
        } else if (previous.row < lastTextRow_) {
            cells_.push_back({previous.row + 1, 1});
        } else {
            scrollTextArea();
            cells_.push_back({lastTextRow_, 1});
        }
    }
}

// A line end on the last row of the text area scrolls it by one row. What the
// scroll moved moves with it; the row below the text area stays where it is.
void LineEcho::scrollTextArea() {
    screen_.moveTextCursor(lastTextRow_, 1);
    screen_.printText("", PrintEnd::lineEnd);
    for (Cell& cell : cells_) {
        if (cell.row <= lastTextRow_)
            --cell.row;
    }
    if (start_.row <= lastTextRow_)
        --start_.row;
}

void LineEcho::drawRun(std::size_t first, std::string_view characters) {
    std::size_t i = 0;
    while (i < characters.size()) {
        const Cell cell = cells_[first + i];
        // Characters on one row stand in consecutive cells up to the row's end.
        const std::size_t rest = static_cast<std::size_t>(columns_ - cell.column + 1);
        const std::size_t count = std::min(rest, characters.size() - i);
        if (cell.row >= 1) {  // rows scrolled off the top are gone
            screen_.moveTextCursor(cell.row, cell.column);
            screen_.printText(characters.substr(i, count), PrintEnd::noEnd);
        }
        i += count;
    }
}

void LineEcho::show(std::string_view text, std::size_t cursor) {
    // Cells before the first change still show the right characters (a
    // scroll moved them together with their cells).
    std::size_t first = 0;
    while (first < text.size() && first < shown_.size() && text[first] == shown_[first]) ++first;
    allocateCells(text.size());
    drawRun(first, text.substr(first));
    if (shown_.size() > text.size()) {
        drawRun(text.size(), std::string(shown_.size() - text.size(), ' '));
    }
    shown_.assign(text);

    if (cursor < cells_.size()) {
        if (cells_[cursor].row >= 1)
            screen_.moveTextCursor(cells_[cursor].row, cells_[cursor].column);
    } else if (cursor > 0) {
        // Behind the last cell, where no cell is yet: the cursor stands behind
        // the last character, which is drawn once more to put it there (the
        // column may be one beyond the last).
        drawRun(cursor - 1, text.substr(cursor - 1, 1));
    }
}

void LineEcho::moveBelow() {
    if (cells_.empty()) {
        // Nothing was ever drawn: the cursor is still where the prompt left it.
        screen_.printText("", PrintEnd::lineEnd);
        return;
    }
    const int lastRow = cells_[shown_.empty() ? 0 : shown_.size() - 1].row;
    screen_.moveTextCursor(std::max(lastRow, 1), 1);
    screen_.printText("", PrintEnd::lineEnd);
}

}  // namespace morv::devices
