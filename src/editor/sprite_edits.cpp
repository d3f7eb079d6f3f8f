#include "editor/sprite_edits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/cell_rows.h"

namespace morv::editor {

namespace {

// The remainder of a negative value is negative in C++, so size is added and the remainder taken
// again: -1 in 8 gives -1, then 7, then 7. The size must not be 0.
int wrapped(int value, int size) { return ((value % size) + size) % size; }

}  // namespace

Sprite::Cells floodFill(const Sprite& sprite, int column, int row, std::uint8_t colour) {
    colour &= 0x0F;
    Sprite::Cells after(sprite.cells().begin(), sprite.cells().end());
    // Filling with the colour already there must stop here: filled cells would still match the
    // target and be seeded again without end.
    if (!sprite.contains(column, row) || sprite.at(column, row) == colour) {
        return after;
    }
    const std::uint8_t target = sprite.at(column, row);
    const int width = sprite.width();
    const int height = sprite.height();
    // Runs of a row at a time: each popped cell fills left and right as far
    // as the colour goes, and seeds the rows above and below once per run of
    // the colour there. A filled cell is no longer the target colour, so no
    // cell is filled twice.
    const auto line = [&after, width](int r) { return after.data() + static_cast<std::ptrdiff_t>(r) * width; };
    std::vector<Cell> seeds{{column, row}};
    while (!seeds.empty()) {
        const Cell seed = seeds.back();
        seeds.pop_back();
        std::uint8_t* const cells = line(seed.row);
        // Two runs can seed the same stretch, so an earlier seed may have filled this cell
        // already.
        if (cells[seed.column] != target) {
            continue;
        }
        const int left = cell_rows::lastNotOf(cells, 0, seed.column, target) + 1;
        const int right = cell_rows::firstNotOf(cells, seed.column + 1, width, target) - 1;
        std::fill(cells + left, cells + right + 1, colour);
        for (const int r : {seed.row - 1, seed.row + 1}) {
            if (r < 0 || r >= height) {
                continue;
            }
            const std::uint8_t* const next = line(r);
            // With left 0, right 6 and the target at columns 1, 2 and 5 of the next row, this
            // seeds 1 and 5. A run going on past right needs no more seeds, as its popped seed
            // spreads both ways.
            for (int c = left; c <= right;) {
                const void* joined = std::memchr(next + c, target, static_cast<std::size_t>(right - c + 1));
                if (joined == nullptr) {
                    break;
                }
                c = static_cast<int>(static_cast<const std::uint8_t*>(joined) - next);
                seeds.push_back({c, r});
                c = cell_rows::firstNotOf(next, c + 1, right + 1, target);
            }
        }
    }
    return after;
}

Sprite::Cells replaceColour(const Sprite& sprite, std::uint8_t from, std::uint8_t to) {
    const auto was = static_cast<std::uint8_t>(from & 0x0F);
    const auto now = static_cast<std::uint8_t>(to & 0x0F);
    Sprite::Cells after(sprite.cells().size());
    // Every cell written, the one colour or the other: no branch, so the
    // loop goes many cells a step.
    std::transform(sprite.cells().begin(), sprite.cells().end(), after.begin(),
                   [was, now](std::uint8_t cell) { return cell == was ? now : cell; });
    return after;
}

// These move whole rows, or a row's cells in order, so each is a copy a row.

Sprite::Cells mirrorLeftRight(const Sprite& sprite) {
    Sprite::Cells after(sprite.cells().size());
    const auto width = static_cast<std::size_t>(sprite.width());
    const std::uint8_t* from = sprite.cells().data();
    std::uint8_t* to = after.data();
    for (std::size_t row = 0; width > 0 && row < after.size(); row += width) {
        // Eight cells a step: a word read from the left, its bytes turned
        // round by one swap, is written from the right; the few left over
        // one by one.
        std::size_t k = 0;
        for (; k + 8 <= width; k += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, from + row + k, 8);
            eight = __builtin_bswap64(eight);
            std::memcpy(to + row + width - k - 8, &eight, 8);
        }
        for (; k < width; ++k) {
            to[row + width - 1 - k] = from[row + k];
        }
    }
    return after;
}

Sprite::Cells mirrorTopBottom(const Sprite& sprite) {
    Sprite::Cells after(sprite.cells().size());
    const std::span<const std::uint8_t> cells = sprite.cells();
    const auto width = static_cast<std::size_t>(sprite.width());
    for (int r = 0; r < sprite.height(); ++r) {
        // In a sprite 4 rows high, row 0 is read from row 3 and row 1 from row 2.
        const std::size_t from = static_cast<std::size_t>(sprite.height() - 1 - r) * width;
        std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(from), width,
                    after.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * width));
    }
    return after;
}

Sprite::Cells shiftWrapped(const Sprite& sprite, int columns, int rows) {
    // wrapped() divides by the width and the height, so an empty sprite leaves before either is
    // used.
    if (sprite.cellCount() == 0) {
        return {};
    }
    Sprite::Cells after(sprite.cells().size());
    const std::span<const std::uint8_t> cells = sprite.cells();
    const int width = sprite.width();
    // Cell c of a row takes cell c - columns of its source row: the row
    // begins with the source's last `shift` cells.
    const int shift = wrapped(columns, width);
    for (int r = 0; r < sprite.height(); ++r) {
        const auto from = cells.begin() + static_cast<std::ptrdiff_t>(wrapped(r - rows, sprite.height())) * width;
        // For width 8 and 3 columns, shift is 3: the row starts with source cells 5 to 7, then 0
        // to 4. Moving by -3 gives shift 5 and starts at source cell 3.
        std::rotate_copy(from, from + (width - shift), from + width,
                         after.begin() + static_cast<std::ptrdiff_t>(r) * width);
    }
    return after;
}

std::vector<Cell> lineCells(Cell from, Cell to) {
    std::vector<Cell> cells;
    const int dx = std::abs(to.column - from.column);
    // Kept negative, so that one error sum serves both directions: a column step adds dy and a row
    // step adds dx.
    const int dy = -std::abs(to.row - from.row);
    const int stepX = from.column < to.column ? 1 : -1;
    const int stepY = from.row < to.row ? 1 : -1;
    int error = dx + dy;
    Cell at = from;
    for (;;) {
        cells.push_back(at);
        if (at == to) {
            return cells;
        }
        // Taken once before both tests, so one pass can step in column and row together. From
        // (0,0) to (3,1) the error starts at 2 and twice is 4, 2, 6, which gives (1,0), (2,1),
        // (3,1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.column += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.row += stepY;
        }
    }
}

Sprite::Cells paintCells(const Sprite& sprite, const std::vector<Cell>& cells, std::uint8_t colour) {
    Sprite::Cells after(sprite.cells().begin(), sprite.cells().end());
    for (const Cell& cell : cells) {
        // Without this test a column equal to the width would land on the first cell of the next
        // row.
        if (sprite.contains(cell.column, cell.row)) {
            after[static_cast<std::size_t>(sprite.cellIndex(cell.column, cell.row))] = colour & 0x0F;
        }
    }
    return after;
}

}  // namespace morv::editor
