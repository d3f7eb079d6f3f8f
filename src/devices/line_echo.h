// The echo of the line being edited: the line stands on the screen from the
// place where editing started and runs on over the following rows, scrolling
// the text area when it passes the bottom, exactly as printing it character
// by character would. After every change the line is drawn again from the
// first changed character on, and the cells of deleted characters are blanked. The text cursor is left at
// the editing position; nothing else marks it, so the pages hold only the
// typed characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "devices/screen.h"

namespace morv::devices {

class LineEcho {
public:
    // The line starts at the text cursor of the active page.
    explicit LineEcho(Screen& screen);

    // Shows `text` in place of what was shown, the text cursor at index `cursor`.
    void show(std::string_view text, std::size_t cursor);

    // The text cursor to column 1 of the row below the line.
    void moveBelow();

private:
    struct Cell {
        int row = 1;
        int column = 1;
    };

    void allocateCells(std::size_t count);
    void scrollTextArea();
    void drawRun(std::size_t first, std::string_view characters);

    Screen& screen_;
    int columns_;
    int lastTextRow_;
    Cell start_;               // the column may be one beyond the last one
    std::vector<Cell> cells_;  // where character i stands; cells are never given back
    std::string shown_;
};

}  // namespace morv::devices
