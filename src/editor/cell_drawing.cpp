// Many cells changed at once (a fill, a mirror, an undo, another frame on
// view): the sprite and the screen take them a row of cells at a time.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "editor/cell_rows.h"
#include "editor/editor.h"

namespace morv::editor {

bool Editor::applyFrame(const Sprite::Cells& after) {
    const int width = sprite_.width();
    if (after.size() != sprite_.cells().size() || width == 0) {
        return false;
    }
    bool changed = false;
    for (int row = 0; row < sprite_.height(); ++row) {
        changed = drawRow(row, after.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width)) ||
                  changed;
    }
    if (changed) {
        // The grid lines and the cursor over the boxes, as a paint ends.
        redrawGrid();
    }
    return changed;
}

bool Editor::drawRow(int row, const std::uint8_t* wanted) {
    devices::Screen& preview = screen();
    // The row's runs are found after that dispatch point: a handler run there
    // may have changed cells, or brought another frame on view. A run is
    // cells next to each other that differ and take one colour. The row's
    // cells in the sprite and its preview pixels are one step, as a single
    // paint's are, so the preview shows the sprite at every dispatch point;
    // its boxes on the grid are the next.
    int width = std::min(sprite_.width(), spritefile::maxSpriteWidth);
    const std::uint8_t* shown = rowOfCells(row);
    // The first few runs, as boxes; past them only the span they lie in.
    std::array<devices::FilledBox, 2> boxes;
    std::size_t runs = 0;
    const int top = layout::cellPitch * row + state_.gridTop;
    int spanFirst = width;
    int spanLast = -1;
    for (int first = cell_rows::firstDifferent(wanted, shown, 0, width); first < width;
         first = cell_rows::firstDifferent(wanted, shown, first, width)) {
        const std::uint8_t colour = wanted[first];
        const int last = cell_rows::endOfChange(wanted, shown, first + 1, width, colour) - 1;
        changeRun(row, first, last, colour);
        if (runs < boxes.size()) {
            boxes[runs] = {layout::cellPitch * first + state_.gridLeft, top,
                           layout::cellPitch * (last + 1) + state_.gridLeft, top + layout::cellPitch, colour};
        }
        ++runs;
        spanFirst = std::min(spanFirst, first);
        spanLast = last;
        first = last + 1;
    }
    if (spanLast < 0) {
        return false;
    }
    // The preview's pixels from the first changed cell to the last, as the
    // sprite holds them: those between that did not change show what they
    // showed.
    const auto drawSpan = [&](devices::Screen& on, auto draw) {
        width = std::min(sprite_.width(), spritefile::maxSpriteWidth);
        if (row < sprite_.height() && spanFirst < width) {
            draw(on, rowOfCells(row), std::min(spanLast, width - 1));
        }
    };
    drawSpan(preview, [&](devices::Screen& on, const std::uint8_t* cells, int last) {
        on.fillRows(layout::previewLeft + spanFirst, row + layout::previewTop, row + layout::previewTop,
                    std::span(cells + spanFirst, static_cast<std::size_t>(last - spanFirst + 1)));
    });
    devices::Screen& grid = screen();
    if (runs <= boxes.size()) {
        // A row of few runs (a fill's, a line's) is their boxes.
        grid.fillBoxes(std::span(boxes.data(), runs));
        return true;
    }
    // A row of many (detail mirrored, another frame) is one row of pixels
    // copied down, which costs less than a box a cell: each box is cellPitch
    // + 1 pixels wide and overlaps the next by the grid line between them,
    // which the next box's colour covers as when they are drawn one by one.
    // It is composed after that dispatch point, from the sprite as that left
    // it: a handler run there (a paint, an undo) drew cells of its own.
    drawSpan(grid, [&](devices::Screen& on, const std::uint8_t* cells, int last) {
        constexpr int boxWidth = layout::cellPitch + 1;
        std::array<std::uint8_t, layout::cellPitch * spritefile::maxSpriteWidth + 1> pixels{};
        for (int c = spanFirst; c <= last; ++c) {
            std::memset(pixels.data() + layout::cellPitch * (c - spanFirst), cells[c], boxWidth);
        }
        on.fillRows(layout::cellPitch * spanFirst + state_.gridLeft, top, top + layout::cellPitch,
                    std::span(pixels.data(), static_cast<std::size_t>(layout::cellPitch * (last - spanFirst + 1) + 1)));
    });
    return true;
}

const std::uint8_t* Editor::rowOfCells(int row) const {
    return sprite_.cells().data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(sprite_.width());
}

void Editor::applyStep(const HistoryStep& step, bool after) {
    Sprite::Cells cells(sprite_.cells().begin(), sprite_.cells().end());
    step.applyTo(cells, after);
    applyFrame(cells);
}

void Editor::changeRun(int row, int first, int last, std::uint8_t colour) {
    // As changeCell, for the cells first to last of one row.
    if (machine_.screen().activePage() != 0 || !sprite_.contains(first, row) || !sprite_.contains(last, row)) {
        return;
    }
    const auto after = static_cast<std::uint8_t>(colour & 0x0F);
    const int cell = sprite_.cellIndex(first, row);
    const auto count = static_cast<std::size_t>(last - first + 1);
    history_.paintRun(cell, sprite_.cells().subspan(static_cast<std::size_t>(cell), count), after);
    sprite_.fillRun(cell, count, after);
}

}  // namespace morv::editor
