#include "editor/stroke_history.h"

namespace morv::editor {

namespace {

std::uint8_t packed(std::uint8_t before, std::uint8_t after) {
    return static_cast<std::uint8_t>((before & 0x0F) << 4 | (after & 0x0F));
}

}  // namespace

StrokeHistory::StrokeHistory(int cells) : cells_(cells < 0 ? 0 : cells), slot_(static_cast<std::size_t>(cells_), -1) {}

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

void StrokeHistory::paint(int cell, std::uint8_t before, std::uint8_t after) {
    if (!open_ || cell < 0 || cell >= cells_) {
        return;
    }
    int& slot = slot_[static_cast<std::size_t>(cell)];
    if (slot < 0) {
        slot = static_cast<int>(painting_.size());
        painting_.push_back({cell, before, after});
    } else {
        painting_[static_cast<std::size_t>(slot)].after = after;
    }
}

void StrokeHistory::paintRun(int cell, std::span<const std::uint8_t> before, std::uint8_t after) {
    if (!open_ || cell < 0 || cell + static_cast<int>(before.size()) > cells_) {
        return;
    }
    painting_.reserve(painting_.size() + before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        const int at = cell + static_cast<int>(k);
        int& slot = slot_[static_cast<std::size_t>(at)];
        if (slot < 0) {
            slot = static_cast<int>(painting_.size());
            painting_.push_back({at, before[k], after});
        } else {
            painting_[static_cast<std::size_t>(slot)].after = after;
        }
    }
}

void StrokeHistory::finishStroke() {
    open_ = false;
    std::size_t changed = 0;
    for (const CellChange& c : painting_) {
        slot_[static_cast<std::size_t>(c.cell)] = -1;
        changed += c.before != c.after ? 1 : 0;
    }
    if (changed == 0) {
        painting_.clear();
        return;
    }
    Stroke stroke;
    stroke.frame = openFrame_;
    // Three bytes a changed cell, or one for every cell when that is less.
    stroke.dense = 3 * changed > static_cast<std::size_t>(cells_);
    if (stroke.dense) {
        stroke.colours.assign(static_cast<std::size_t>(cells_), 0);
        for (const CellChange& c : painting_) {
            stroke.colours[static_cast<std::size_t>(c.cell)] = packed(c.before, c.after);
        }
    } else {
        stroke.cells.reserve(changed);
        stroke.colours.reserve(changed);
        for (const CellChange& c : painting_) {
            if (c.before != c.after) {
                stroke.cells.push_back(static_cast<std::uint16_t>(c.cell));
                stroke.colours.push_back(packed(c.before, c.after));
            }
        }
    }
    painting_.clear();
    keep(std::move(stroke));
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
        step.changes = changesOf(stroke);
    } else {
        step.frameCells = stroke.colours;
    }
    return step;
}

std::vector<CellChange> StrokeHistory::changesOf(const Stroke& stroke) const {
    std::vector<CellChange> changes;
    const auto add = [&](int cell, std::uint8_t colours) {
        const auto before = static_cast<std::uint8_t>(colours >> 4);
        const auto after = static_cast<std::uint8_t>(colours & 0x0F);
        if (before != after) {
            changes.push_back({cell, before, after});
        }
    };
    if (stroke.dense) {
        for (std::size_t k = 0; k < stroke.colours.size(); ++k) {
            add(static_cast<int>(k), stroke.colours[k]);
        }
    } else {
        for (std::size_t k = 0; k < stroke.cells.size(); ++k) {
            add(stroke.cells[k], stroke.colours[k]);
        }
    }
    return changes;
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
