// Many cells changed at once (a fill, a mirror, an undo, another frame on
// view): the sprite and the screen take them a row of cells at a time.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "editor/cell_rows.h"
#include "editor/editor.h"

namespace morv::editor {

namespace {

// 0xFF on the grid's lines along a row of cells from a line on, 0 between.
constexpr auto onLines = [] {
    std::array<std::uint8_t, layout::cellPitch * spritefile::maxSpriteWidth + 1> mask{};
    for (std::size_t x = 0; x < mask.size(); x += layout::cellPitch) {
        mask[x] = 0xFF;
    }
    return mask;
}();

// Two cells of any colours side by side on the grid: the line before each
// and their four pixels, by the two colours (the first in the low bits of
// the index), padded to sixteen bytes for a store of its own.
constexpr auto cellPairs = [] {
    std::array<std::array<std::uint8_t, 16>, 256> pairs{};
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        for (std::size_t x = 0; x < 2 * layout::cellPitch; ++x) {
            const std::size_t colour = x < layout::cellPitch ? index & 0x0F : index >> 4;
            pairs[index][x] = x % layout::cellPitch == 0 ? layout::gridAttribute : static_cast<std::uint8_t>(colour);
        }
    }
    return pairs;
}();

}  // namespace

bool Editor::applyFrame(const Sprite::Cells& after) {
    const int width = sprite_.width();
    if (after.size() != sprite_.cells().size() || width == 0) {
        return false;
    }
    bool changed = false;
    for (int row = 0; row < sprite_.height(); ++row) {
        changed =
            drawRow(row, after.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width)) || changed;
    }
    if (changed) {
        // The rows drew their own grid lines; the cursor's outline, which
        // they may have covered, goes back over them.
        redrawCursorCell();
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
    // its cells on the grid are the next.
    int width = std::min(sprite_.width(), spritefile::maxSpriteWidth);
    const std::uint8_t* shown = rowOfCells(row);
    const int spanFirst = cell_rows::firstDifferent(wanted, shown, 0, width);
    if (spanFirst == width) {
        return false;
    }
    const int spanLast = cell_rows::lastDifferent(wanted, shown, spanFirst, width);
    // The first few runs; a row of more is only the span they lie in.
    struct Run {
        int first, last;
    };
    std::array<Run, 2> firstRuns;
    std::size_t runs = 0;
    for (int first = spanFirst; first <= spanLast && runs <= firstRuns.size();
         first = cell_rows::firstDifferent(wanted, shown, first, spanLast + 1)) {
        const int last = cell_rows::endOfChange(wanted, shown, first + 1, spanLast + 1, wanted[first]) - 1;
        if (runs < firstRuns.size()) {
            firstRuns[runs] = {first, last};
        }
        ++runs;
        first = last + 1;
    }
    changeCells(row, spanFirst, spanLast, wanted);
    // The cells from `first` to `last`, as the sprite holds them when drawn:
    // those between that did not change show what they showed.
    const auto drawCells = [&](devices::Screen& on, int first, int last, auto draw) {
        width = std::min(sprite_.width(), spritefile::maxSpriteWidth);
        if (row < sprite_.height() && first < width) {
            draw(on, rowOfCells(row), first, std::min(last, width - 1));
        }
    };
    drawCells(preview, spanFirst, spanLast, [&](devices::Screen& on, const std::uint8_t* cells, int first, int last) {
        on.fillRows(layout::previewLeft + first, row + layout::previewTop, row + layout::previewTop,
                    std::span(cells + first, static_cast<std::size_t>(last - first + 1)));
    });
    // On the grid the cells are one row of pixels, the grid lines between
    // and beside them included, composed once and laid on the rows inside
    // the lines above and below; the grid lines stay as they are, so the
    // grid needs no redrawing after. The pixels are composed after that
    // dispatch point, from the sprite as that left it: a handler run there
    // (a paint, an undo) drew cells of its own.
    const int top = layout::cellPitch * row + state_.gridTop;
    const auto layCells = [&](devices::Screen& on, const std::uint8_t* cells, int first, int last) {
        constexpr int pitch = layout::cellPitch;
        // Room for a pair's sixteen bytes from the last cell on, as below.
        std::array<std::uint8_t, pitch * spritefile::maxSpriteWidth + 16> pixels;
        const int count = last - first + 1;
        const auto length = static_cast<std::size_t>(pitch * count + 1);
        if (cell_rows::firstNotOf(cells, first, last + 1, cells[first]) > last) {
            // Cells of one colour (a fill's, a line's): the colour, and the
            // lines over it.
            const std::uint8_t colour = cells[first];
            const auto other = static_cast<std::uint8_t>(colour ^ layout::gridAttribute);
            for (std::size_t x = 0; x < length; ++x) {
                pixels[x] = static_cast<std::uint8_t>(colour ^ (other & onLines[x]));
            }
        } else {
            // Two cells a step, each pair one store; what a pair's store
            // writes past its ten bytes the next store covers, or lies past
            // the row. A last cell on its own takes any colour beside it.
            const std::uint8_t* colours = cells + first;
            int c = 0;
            for (; c + 1 < count; c += 2) {
                const std::size_t index = (colours[c] & 0x0Fu) | (colours[c + 1] & 0x0Fu) << 4;
                std::memcpy(pixels.data() + pitch * c, cellPairs[index].data(), cellPairs[index].size());
            }
            if (c < count) {
                std::memcpy(pixels.data() + pitch * c, cellPairs[colours[c] & 0x0Fu].data(), cellPairs[0].size());
            }
            pixels[length - 1] = layout::gridAttribute;
        }
        on.fillRows(pitch * first + state_.gridLeft, top + 1, top + pitch - 1, std::span(pixels.data(), length));
    };
    devices::Screen& grid = screen();
    if (runs <= firstRuns.size()) {
        // A row of few runs (a fill's, a line's) is drawn a run at a time,
        // a row of many (detail mirrored, another frame) as one span.
        for (const Run& run : std::span(firstRuns.data(), runs)) {
            drawCells(grid, run.first, run.last, layCells);
        }
    } else {
        drawCells(grid, spanFirst, spanLast, layCells);
    }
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

void Editor::changeCells(int row, int first, int last, const std::uint8_t* wanted) {
    if (machine_.screen().activePage() != 0 || !sprite_.contains(first, row) || !sprite_.contains(last, row)) {
        return;
    }
    const int cell = sprite_.cellIndex(first, row);
    const auto count = static_cast<std::size_t>(last - first + 1);
    const std::span<const std::uint8_t> colours(wanted + first, count);
    history_.paintCells(cell, sprite_.cells().subspan(static_cast<std::size_t>(cell), count), colours);
    sprite_.copyRun(cell, colours);
}

}  // namespace morv::editor
