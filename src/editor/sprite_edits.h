// The editing commands' changes to a sprite, worked out without touching the
// screen: each gives the cells that would change, in cell order (row by row,
// left to right), with their colour before and after. The editor applies them
// and draws only those cells.
#pragma once

#include <vector>

#include "editor/sprite.h"
#include "editor/stroke_history.h"

namespace morv::editor {

// The cell (column, row) and every cell joined to it through sides, not
// corners, in its colour take `colour`. Nothing when it has that colour.
std::vector<CellChange> floodFill(const Sprite& sprite, int column, int row, std::uint8_t colour);

// Every cell of the colour `from` takes `to`.
std::vector<CellChange> replaceColour(const Sprite& sprite, std::uint8_t from, std::uint8_t to);

// Column c takes column width-1-c; row r takes row height-1-r.
std::vector<CellChange> mirrorLeftRight(const Sprite& sprite);
std::vector<CellChange> mirrorTopBottom(const Sprite& sprite);

// The whole sprite moves by (columns, rows), what is pushed off one side
// coming back on the other.
std::vector<CellChange> shiftWrapped(const Sprite& sprite, int columns, int rows);

// The cells of a straight line from one cell to another, both included,
// Bresenham's way, in the order they are drawn from the first.
struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
std::vector<Cell> lineCells(Cell from, Cell to);

// The changes that paint `cells` in `colour`, in cell order, each cell once.
std::vector<CellChange> paintCells(const Sprite& sprite, const std::vector<Cell>& cells, std::uint8_t colour);

}  // namespace morv::editor
