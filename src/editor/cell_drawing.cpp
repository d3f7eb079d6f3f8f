// Many cells changed at once (a fill, a mirror, an undo, another frame on
// view): the sprite and the screen take them a row of cells at a time.
#include <algorithm>
#include <array>
#include <span>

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
    const int width = std::min(sprite_.width(), spritefile::maxSpriteWidth);
    const std::uint8_t* const shown =
        sprite_.cells().data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(sprite_.width());
    // On the stack, not in the editor: a handler run at the grid's dispatch
    // point below may draw rows of its own (an undo during a fill).
    std::array<devices::FilledBox, spritefile::maxSpriteWidth> previewRuns;
    std::array<devices::FilledBox, spritefile::maxSpriteWidth> gridBoxes;
    std::size_t runs = 0;
    const int y = row + layout::previewTop;
    const int top = layout::cellPitch * row + state_.gridTop;
    for (int first = 0; first < width;) {
        while (first < width && wanted[first] == shown[first]) {
            ++first;
        }
        if (first == width) {
            break;
        }
        const std::uint8_t colour = wanted[first];
        int last = first;
        while (last + 1 < width && wanted[last + 1] == colour && shown[last + 1] != colour) {
            ++last;
        }
        changeRun(row, first, last, colour);
        previewRuns[runs] = {first + layout::previewLeft, y, last + layout::previewLeft, y, colour};
        gridBoxes[runs] = {layout::cellPitch * first + state_.gridLeft, top,
                           layout::cellPitch * (last + 1) + state_.gridLeft, top + layout::cellPitch, colour};
        ++runs;
        first = last + 1;
    }
    if (runs == 0) {
        return false;
    }
    preview.fillBoxes(std::span(previewRuns.data(), runs));
    screen().fillBoxes(std::span(gridBoxes.data(), runs));
    return true;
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
