// The strokes that undo and redo step through. A stroke is everything one
// paint command changed in one frame: one space-bar paint, all that one
// press of the left button paints until its release, one editing command;
// or a frame added or taken out.
//
// Memory is bounded: at most strokeLimit strokes are kept (the oldest go first),
// and a stroke keeps each changed cell once, as three bytes while few cells
// changed and as one byte for every cell of the sprite when that is less, so
// no stroke takes more than the sprite's cell count in bytes (4,410 for the
// largest sprite, 4.4 MB for a full history of such strokes). A stroke of
// many cells in few runs of one change (a fill, a background replaced) keeps
// three bytes a run where that is a quarter of the least of those or less.
// A frame added or taken out keeps that frame's cells, one byte a cell,
// likewise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace morv::editor {

// The colour of one cell before and after a stroke.
struct CellChange {
    int cell = 0;  // row * width + column
    std::uint8_t before = 0;
    std::uint8_t after = 0;
    friend bool operator==(const CellChange&, const CellChange&) = default;
};

// What one undo or redo has to do.
struct HistoryStep {
    enum class Kind {
        cells,         // changes() in frame `frame`
        frameAdded,    // frame `frame`, holding `frameCells`, was added
        frameRemoved,  // frame `frame`, holding `frameCells`, was taken out
    };
    Kind kind = Kind::cells;
    int frame = 0;
    std::vector<std::uint8_t> frameCells;

    // The cells the stroke changed, each with its colour before and after.
    std::vector<CellChange> changes() const;
    // Gives each cell of `picture` (a frame's cells) that the stroke changed
    // its colour after the stroke (`after`) or before it.
    void applyTo(std::span<std::uint8_t> picture, bool after) const;

    // The stroke as the history keeps it: before << 4 | after, one byte for
    // each of `cells`, or for every cell of the sprite when `cells` is empty
    // (equal for a cell not changed). Or, when `runs`, one byte for each run
    // of cells that keep the same byte (0 for cells not changed), and in
    // `cells` the cell after each run.
    std::vector<std::uint16_t> cells;
    std::vector<std::uint8_t> colours;
    bool runs = false;
};

class StrokeHistory {
public:
    static constexpr std::size_t strokeLimit = 1000;

    // An empty history for a sprite of `cells` cells.
    explicit StrokeHistory(int cells = 0);

    bool strokeOpen() const { return open_; }
    // A stroke of the cells of frame `frame`; ends an open stroke first.
    // Returns the new stroke's serial number, which tells whether that stroke
    // is still the open one.
    std::uint64_t beginStroke(int frame = 0);
    bool isOpen(std::uint64_t serial) const { return open_ && serial == serial_; }
    // A cell painted in the open stroke (nothing without one), `before`
    // being its colour as it is then. A cell painted again keeps its first
    // colour before and takes its last one after.
    void paint(int cell, std::uint8_t before, std::uint8_t after);
    // The cells from `cell` on, one for each colour of `before`, each painted
    // its colour of `after` (as many as `before`).
    void paintCells(int cell, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);
    // Keeps the stroke if it changed any cell, and then drops what could be
    // redone; a stroke that changed nothing leaves the history as it was.
    // Without an open stroke nothing happens (every mouse poll with the
    // button up comes here).
    void endStroke() {
        if (open_) {
            finishStroke();
        }
    }
    // Ends the stroke of that serial number if it is still open.
    void endStroke(std::uint64_t serial) {
        if (isOpen(serial)) {
            finishStroke();
        }
    }

    // A frame added or taken out, as a stroke of its own (an open stroke
    // ends first).
    void frameAdded(int frame, std::vector<std::uint8_t> cells);
    void frameRemoved(int frame, std::vector<std::uint8_t> cells);

    // The stroke to take back or to do again, with the history moved past
    // it; none when there is nothing to undo or redo.
    std::optional<HistoryStep> undo();
    std::optional<HistoryStep> redo();

    std::size_t undoable() const { return done_; }
    std::size_t redoable() const { return strokes_.size() - done_; }
    // Bytes the kept strokes hold, for the memory bound.
    std::size_t storedBytes() const;

private:
    // A finished stroke: a list of changed cells, one byte per cell (before
    // in the high nibble, after in the low one; equal for a cell the stroke
    // did not change), or runs of cells of one byte, as HistoryStep has them.
    struct Stroke {
        enum class Form { listed, everyCell, runs };
        HistoryStep::Kind kind = HistoryStep::Kind::cells;
        int frame = 0;
        std::vector<std::uint16_t> cells;   // the listed cells, or where each run ends
        std::vector<std::uint8_t> colours;  // or a whole frame's cells, for a frame added or taken out
        Form form = Form::listed;
    };

    // Whether `count` cells from `cell` on lie in the sprite, in an open stroke.
    bool recordable(int cell, std::size_t count) const;
    // The open stroke's `count` cells from `first` on are painted: notes
    // which of them are painted for the first time, and gives the first.
    std::uint8_t* painting(std::size_t first, std::size_t count);
    void finishStroke();
    void keep(Stroke stroke);
    void keepFrame(HistoryStep::Kind kind, int frame, std::vector<std::uint8_t> cells);
    HistoryStep stepOf(const Stroke& stroke) const;

    int cells_ = 0;
    std::deque<Stroke> strokes_;
    std::size_t done_ = 0;  // strokes_[0, done_) can be undone, the rest redone
    bool open_ = false;
    int openFrame_ = 0;
    std::uint64_t serial_ = 0;  // of the stroke begun last
    // The open stroke: for each cell 0 while it is not painted, else its
    // first colour before in bits 4 to 7 and its last colour after in bits
    // 0 to 3, the byte a stroke of every cell keeps.
    std::vector<std::uint8_t> painting_;
    // The painted cells in the order they were first painted, while they are
    // few; a stroke of many (a fill, a mirror, a long drag) keeps no list,
    // and its end reads every cell instead, which costs less than the list.
    std::vector<std::uint16_t> painted_;
    bool listed_ = true;
    // At a stroke's end, 1 for each cell that keeps another byte in the run
    // form than the cell before it (and for the first).
    std::vector<std::uint8_t> runStarts_;
};

// A stroke open for as long as the scope lives: it begins when the scope is
// made and ends when it goes, also when an error or an ending unwinds through
// it. A stroke that the history has ended meanwhile (a space paint began one
// of its own, or an undo came) is not ended again.
class StrokeScope {
public:
    StrokeScope(StrokeHistory& history, int frame) : history_(history), serial_(history.beginStroke(frame)) {}
    ~StrokeScope() { history_.endStroke(serial_); }
    StrokeScope(const StrokeScope&) = delete;
    StrokeScope& operator=(const StrokeScope&) = delete;

    bool open() const { return history_.isOpen(serial_); }

private:
    StrokeHistory& history_;
    std::uint64_t serial_;
};

}  // namespace morv::editor
