// Many cells changed at once (a fill, a mirror, an undo): the sprite and the
// screen take them a run of cells at a time.
#include <algorithm>

#include "editor/editor.h"

namespace morv::editor {

void Editor::applyChanges(std::vector<CellChange> changes, bool after) {
    if (changes.empty()) {
        return;
    }
    // The commands give their changes in cell order; an undo's may not be.
    const auto byCell = [](const CellChange& a, const CellChange& b) { return a.cell < b.cell; };
    if (!std::is_sorted(changes.begin(), changes.end(), byCell)) {
        std::sort(changes.begin(), changes.end(), byCell);
    }
    const int width = sprite_.width();
    const auto colourOf = [after](const CellChange& c) {
        return static_cast<std::int16_t>(after ? c.after : c.before);
    };
    // A run is cells next to each other in one row that take one colour. Its
    // cells in the sprite and its preview pixels are one step, as a single
    // paint's are, so the preview shows the sprite at every dispatch point;
    // its boxes on the grid are the next.
    std::size_t i = 0;
    while (i < changes.size()) {
        const int row = changes[i].cell / width;
        const int first = changes[i].cell % width;
        const std::int16_t colour = colourOf(changes[i]);
        std::size_t end = i + 1;
        while (end < changes.size() && changes[end].cell == changes[end - 1].cell + 1 &&
               changes[end].cell / width == row && colourOf(changes[end]) == colour) {
            ++end;
        }
        const int last = first + static_cast<int>(end - i) - 1;

        devices::Screen& preview = screen();
        changeRun(row, first, last, colour);
        const int y = row + layout::previewTop;
        if (first == last) {
            preview.plotPixel(first + layout::previewLeft, y, colour);
        } else {
            preview.drawLine(first + layout::previewLeft, y, last + layout::previewLeft, y, colour);
        }
        const int left = layout::cellPitch * first + state_.gridLeft;
        const int top = layout::cellPitch * row + state_.gridTop;
        screen().fillBox(left, top, layout::cellPitch * (last + 1) + state_.gridLeft, top + layout::cellPitch, colour);
        i = end;
    }
    // The grid lines and the cursor over the boxes, as a paint ends.
    redrawGrid();
}

void Editor::changeRun(int row, int first, int last, std::int16_t colour) {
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
