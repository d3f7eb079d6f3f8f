// The editing commands' changes to a sprite, worked out without touching the
// screen: each gives the frame on view as the command leaves it, one colour a
// cell. The editor compares it with the frame and draws only the cells that
// differ.
#pragma once

#include <vector>

#include "editor/sprite.h"

namespace morv::editor {

// The cell (column, row) and every cell joined to it through sides, not
// corners, in its colour take `colour`.
Sprite::Cells floodFill(const Sprite& sprite, int column, int row, std::uint8_t colour);

// Every cell of the colour `from` takes `to`.
Sprite::Cells replaceColour(const Sprite& sprite, std::uint8_t from, std::uint8_t to);

// Column c takes column width-1-c; row r takes row height-1-r.
Sprite::Cells mirrorLeftRight(const Sprite& sprite);
Sprite::Cells mirrorTopBottom(const Sprite& sprite);

// The whole sprite moves by (columns, rows), what is pushed off one side
// coming back on the other.
Sprite::Cells shiftWrapped(const Sprite& sprite, int columns, int rows);

// The cells of a straight line from one cell to another, both included,
// Bresenham's way, in the order they are drawn from the first.
struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
std::vector<Cell> lineCells(Cell from, Cell to);

// The frame with `cells` painted in `colour`.
Sprite::Cells paintCells(const Sprite& sprite, const std::vector<Cell>& cells, std::uint8_t colour);

}  // namespace morv::editor
