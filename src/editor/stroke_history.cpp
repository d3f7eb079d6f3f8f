#include "editor/stroke_history.h"

#include <algorithm>

#include "editor/cell_rows.h"

namespace morv::editor {

StrokeHistory::StrokeHistory(int cells)
    : cells_(cells < 0 ? 0 : cells),
      painting_(static_cast<std::size_t>(cells_), 0),
      runStarts_(static_cast<std::size_t>(cells_), 0) {}

std::uint64_t StrokeHistory::beginStroke(int frame) {
    if (open_) {
        endStroke();
    }
    open_ = true;
    openFrame_ = frame;
    return ++serial_;
}

void StrokeHistory::frameAdded(int frame, std::vector<std::uint8_t> cells) {
    keepFrame(HistoryStep::Kind::frameAdded, frame, std::move(cells));
}

void StrokeHistory::frameRemoved(int frame, std::vector<std::uint8_t> cells) {
    keepFrame(HistoryStep::Kind::frameRemoved, frame, std::move(cells));
}

void StrokeHistory::keepFrame(HistoryStep::Kind kind, int frame, std::vector<std::uint8_t> cells) {
    endStroke();
    Stroke stroke;
    stroke.kind = kind;
    stroke.frame = frame;
    stroke.colours = std::move(cells);
    keep(std::move(stroke));
}

namespace {

// A cell of the open stroke painted `after` over `before`; painted again, it
// keeps its first colour before. Both worked out, so that a loop of it has
// no branch and goes many cells a step. A cell painted from 0 to 0 reads as
// not painted, which it is as far as the stroke goes: painted again, it
// takes the colour it then has, 0, as its first.
std::uint8_t painted(std::uint8_t was, std::uint8_t before, std::uint8_t after) {
    const auto fresh = static_cast<std::uint8_t>((before & 0x0F) << 4);
    const auto kept = static_cast<std::uint8_t>(was & 0xF0);
    return static_cast<std::uint8_t>((was == 0 ? fresh : kept) | (after & 0x0F));
}

bool changedCell(std::uint8_t c) { return (c >> 4) != (c & 0x0F); }

// What a cell keeps in the run form: 0 for a cell not changed, so that
// those between changed ones make runs too.
std::uint8_t keptByte(std::uint8_t c) { return changedCell(c) ? c : std::uint8_t{0}; }

}  // namespace

void StrokeHistory::paint(int cell, std::uint8_t before, std::uint8_t after) {
    paintCells(cell, std::span(&before, 1), std::span(&after, 1));
}

void StrokeHistory::paintCells(int cell, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    if (after.size() != before.size() || !recordable(cell, before.size())) {
        return;
    }
    std::uint8_t* const cells = painting(static_cast<std::size_t>(cell), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        cells[k] = painted(cells[k], before[k], after[k]);
    }
}

bool StrokeHistory::recordable(int cell, std::size_t count) const {
    return open_ && cell >= 0 && static_cast<std::size_t>(cell) + count <= static_cast<std::size_t>(cells_);
}

std::uint8_t* StrokeHistory::painting(std::size_t first, std::size_t count) {
    std::uint8_t* const cells = painting_.data() + first;
    if (listed_) {
        // Past a quarter of the sprite reading every cell at the end is cheaper.
        if (4 * (painted_.size() + count) > static_cast<std::size_t>(cells_)) {
            listed_ = false;
            painted_.clear();
        } else {
            // Every cell is written, and the count moves past those painted
            // for the first time: a loop without a branch. A cell that reads
            // as not painted may be listed twice; its end takes it once.
            std::size_t listed = painted_.size();
            painted_.resize(listed + count);
            std::uint16_t* const list = painted_.data();
            for (std::size_t k = 0; k < count; ++k) {
                list[listed] = static_cast<std::uint16_t>(first + k);
                listed += cells[k] == 0 ? 1 : 0;
            }
            painted_.resize(listed);
        }
    }
    return cells;
}

void StrokeHistory::finishStroke() {
    open_ = false;
    Stroke stroke;
    stroke.frame = openFrame_;
    if (listed_) {
        // Few cells: three bytes each changed one, in the order first painted.
        // Each is cleared as it is taken, so one listed twice is taken once.
        stroke.cells.reserve(painted_.size());
        stroke.colours.reserve(painted_.size());
        for (const std::uint16_t cell : painted_) {
            const std::uint8_t c = painting_[cell];
            painting_[cell] = 0;
            if (changedCell(c)) {
                stroke.cells.push_back(cell);
                stroke.colours.push_back(c);
            }
        }
        painted_.clear();
        if (!stroke.cells.empty()) {
            keep(std::move(stroke));
        }
        return;
    }
    listed_ = true;
    // Every cell is read; a cell not painted (0) has equal colours. Loops
    // without a branch or a carried value but a sum, so that each goes many
    // cells a step. The sums are 32 bits wide, which vectors widen to at
    // less cost.
    const std::uint8_t* const cells = painting_.data();
    const std::size_t count = painting_.size();
    std::uint8_t* const starts = runStarts_.data();
    std::uint32_t changedCells = 0;
    std::uint32_t runCount = 0;
    for (std::size_t k = 0; k < count; ++k) {
        changedCells += changedCell(cells[k]) ? 1 : 0;
    }
    if (count > 0) {
        starts[0] = 1;
    }
    for (std::size_t k = 1; k < count; ++k) {
        starts[k] = keptByte(cells[k]) != keptByte(cells[k - 1]) ? 1 : 0;
    }
    for (std::size_t k = 0; k < count; ++k) {
        runCount += starts[k];
    }
    const std::size_t changed = changedCells;
    const std::size_t runs = runCount;
    // Three bytes a changed cell or one for every cell, whichever is less;
    // or three a run where that is a quarter of it or less (a fill of the
    // whole grid is one run): the runs cost more to find, and are kept only
    // where they save much.
    const std::size_t listedBytes = 3 * changed;
    const auto everyCellBytes = static_cast<std::size_t>(cells_);
    if (changed == 0) {
        // Nothing to keep.
    } else if (4 * 3 * runs <= std::min(listedBytes, everyCellBytes)) {
        stroke.form = Stroke::Form::runs;
        stroke.cells.reserve(runs);
        stroke.colours.reserve(runs);
        const int total = cells_;
        for (int k = 0; k < total;) {
            // The next run's start, past stretches of none eight cells a step.
            const int next = cell_rows::firstNotOf(starts, k + 1, total, 0);
            stroke.cells.push_back(static_cast<std::uint16_t>(next));
            stroke.colours.push_back(keptByte(cells[k]));
            k = next;
        }
    } else if (listedBytes > everyCellBytes) {
        stroke.form = Stroke::Form::everyCell;
        stroke.colours.assign(painting_.begin(), painting_.end());
    } else {
        stroke.cells.reserve(changed);
        stroke.colours.reserve(changed);
        for (std::size_t cell = 0; cell < count; ++cell) {
            if (changedCell(cells[cell])) {
                stroke.cells.push_back(static_cast<std::uint16_t>(cell));
                stroke.colours.push_back(cells[cell]);
            }
        }
    }
    std::fill(painting_.begin(), painting_.end(), std::uint8_t{0});
    if (changed > 0) {
        keep(std::move(stroke));
    }
}

void StrokeHistory::keep(Stroke stroke) {
    strokes_.erase(strokes_.begin() + static_cast<std::ptrdiff_t>(done_), strokes_.end());
    strokes_.push_back(std::move(stroke));
    if (strokes_.size() > strokeLimit) {
        strokes_.pop_front();
    }
    done_ = strokes_.size();
}

HistoryStep StrokeHistory::stepOf(const Stroke& stroke) const {
    HistoryStep step;
    step.kind = stroke.kind;
    step.frame = stroke.frame;
    if (stroke.kind == HistoryStep::Kind::cells) {
        step.cells = stroke.cells;
        step.colours = stroke.colours;
        step.runs = stroke.form == Stroke::Form::runs;
    } else {
        step.frameCells = stroke.colours;
    }
    return step;
}

std::vector<CellChange> HistoryStep::changes() const {
    std::vector<CellChange> changes;
    if (runs) {
        int cell = 0;
        for (std::size_t k = 0; k < colours.size() && k < cells.size(); ++k) {
            for (; cell < cells[k]; ++cell) {
                if (colours[k] != 0) {
                    changes.push_back({cell, static_cast<std::uint8_t>(colours[k] >> 4),
                                       static_cast<std::uint8_t>(colours[k] & 0x0F)});
                }
            }
        }
        return changes;
    }
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const auto before = static_cast<std::uint8_t>(colours[k] >> 4);
        const auto after = static_cast<std::uint8_t>(colours[k] & 0x0F);
        if (before != after) {
            changes.push_back({cells.empty() ? static_cast<int>(k) : cells[k], before, after});
        }
    }
    return changes;
}

void HistoryStep::applyTo(std::span<std::uint8_t> picture, bool after) const {
    const int shift = after ? 0 : 4;
    // Plain pointers: a byte stored through the picture could, for all the
    // compiler knows, be part of the vectors, whose ends would then be
    // loaded again for every cell, and the loop not done in vectors.
    const std::uint8_t* const colour = colours.data();
    std::uint8_t* const to = picture.data();
    if (runs) {
        std::size_t from = 0;
        for (std::size_t k = 0; k < colours.size() && k < cells.size(); ++k) {
            const std::size_t end = std::min<std::size_t>(cells[k], picture.size());
            if (colour[k] != 0 && from < end) {
                std::fill(to + from, to + end, static_cast<std::uint8_t>((colour[k] >> shift) & 0x0F));
            }
            from = std::max(from, end);
        }
        return;
    }
    if (cells.empty()) {
        // Every cell, one byte each; a cell not changed has the same colour
        // twice (0 and 0 for one not painted) and keeps its own.
        if (colours.size() == picture.size()) {
            const std::size_t count = colours.size();
            for (std::size_t k = 0; k < count; ++k) {
                const std::uint8_t c = colour[k];
                const bool changed = (c >> 4) != (c & 0x0F);
                to[k] = changed ? static_cast<std::uint8_t>((c >> shift) & 0x0F) : to[k];
            }
        }
        return;
    }
    const std::uint16_t* const cell = cells.data();
    const std::size_t count = cells.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (cell[k] < picture.size()) {
            to[cell[k]] = static_cast<std::uint8_t>((colour[k] >> shift) & 0x0F);
        }
    }
}

std::optional<HistoryStep> StrokeHistory::undo() {
    endStroke();
    if (done_ == 0) {
        return std::nullopt;
    }
    --done_;
    return stepOf(strokes_[done_]);
}

std::optional<HistoryStep> StrokeHistory::redo() {
    endStroke();
    if (done_ == strokes_.size()) {
        return std::nullopt;
    }
    return stepOf(strokes_[done_++]);
}

std::size_t StrokeHistory::storedBytes() const {
    std::size_t bytes = 0;
    for (const Stroke& s : strokes_) {
        bytes += s.cells.size() * sizeof(std::uint16_t) + s.colours.size();
    }
    return bytes;
}

}  // namespace morv::editor
