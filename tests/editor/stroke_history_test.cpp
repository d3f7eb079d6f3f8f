// The undo history on its own: what comes back from undo and redo in both
// of a stroke's stored forms, and the bound on its memory.
#include "editor/stroke_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

namespace morv::editor {
namespace {

// A stroke that paints `count` cells from `first` on, each from colour
// (cell % 16) to ((cell + 1) % 16).
std::vector<CellChange> stroke(StrokeHistory& h, int first, int count) {
    std::vector<CellChange> changes;
    h.beginStroke();
    for (int cell = first; cell < first + count; ++cell) {
        const auto before = static_cast<std::uint8_t>(cell % 16);
        const auto after = static_cast<std::uint8_t>((cell + 1) % 16);
        h.paint(cell, before, after);
        changes.push_back({cell, before, after});
    }
    h.endStroke();
    return changes;
}

std::vector<CellChange> sorted(std::vector<CellChange> changes) {
    std::sort(changes.begin(), changes.end(), [](const CellChange& a, const CellChange& b) { return a.cell < b.cell; });
    return changes;
}

TEST(StrokeHistory, UndoAndRedoGiveBackTheChangesInEitherForm) {
    constexpr int cells = 90 * 49;
    struct Case {
        int count;
        std::size_t bytes;  // the stroke's stored size
    };
    // Three bytes a cell up to a third of the sprite, one byte a cell of the
    // sprite beyond.
    const Case cases[] = {{1, 3}, {10, 30}, {cells / 3, 3 * (cells / 3)}, {cells / 3 + 1, cells}, {cells, cells}};
    for (const Case& c : cases) {
        StrokeHistory h(cells);
        const std::vector<CellChange> changes = stroke(h, 0, c.count);
        EXPECT_EQ(h.storedBytes(), c.bytes) << c.count;
        const auto undone = h.undo();
        ASSERT_TRUE(undone.has_value()) << c.count;
        EXPECT_EQ(sorted(undone->changes()), changes) << c.count;
        EXPECT_FALSE(h.undo().has_value()) << c.count;
        const auto redone = h.redo();
        ASSERT_TRUE(redone.has_value()) << c.count;
        EXPECT_EQ(sorted(redone->changes()), changes) << c.count;
        EXPECT_FALSE(h.redo().has_value()) << c.count;
    }
}

TEST(StrokeHistory, AStrokeOfFewRunsKeepsThreeBytesARun) {
    // The largest sprite in seven bands of seven rows, band b in colour b: a
    // fill of the whole grid is a run a band, a replace of one colour three
    // runs. Runs are kept where they take a quarter of the other forms or
    // less; a stroke of many short runs keeps a byte a cell.
    constexpr int cells = 90 * 49;
    std::vector<std::uint8_t> start(cells);
    for (std::size_t k = 0; k < start.size(); ++k) start[k] = static_cast<std::uint8_t>(k / 630);
    struct Case {
        const char* what;
        std::function<std::uint8_t(std::size_t, std::uint8_t)> after;  // of the cell and its colour
        std::size_t bytes;
    };
    const Case cases[] = {
        {"every cell to one colour", [](std::size_t, std::uint8_t) { return std::uint8_t{9}; }, 3 * 7},
        {"every cell to colour 0 from 1", [](std::size_t, std::uint8_t c) { return c == 1 ? std::uint8_t{0} : c; },
         3 * 3},
        {"the last cell", [](std::size_t k, std::uint8_t c) { return k == cells - 1 ? std::uint8_t{0} : c; }, 3},
        {"every other cell", [](std::size_t k, std::uint8_t c) { return k % 2 == 0 ? static_cast<std::uint8_t>(c ^ 1) : c; },
         static_cast<std::size_t>(cells)},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> done = start;
        StrokeHistory h(cells);
        h.beginStroke();
        for (std::size_t k = 0; k < done.size(); ++k) {
            done[k] = c.after(k, start[k]);
            h.paint(static_cast<int>(k), start[k], done[k]);
        }
        h.endStroke();
        EXPECT_EQ(h.storedBytes(), c.bytes) << c.what;
        std::vector<CellChange> expected;
        for (std::size_t k = 0; k < done.size(); ++k) {
            if (start[k] != done[k]) expected.push_back({static_cast<int>(k), start[k], done[k]});
        }
        const auto undone = h.undo();
        ASSERT_TRUE(undone.has_value()) << c.what;
        EXPECT_EQ(undone->changes(), expected) << c.what;
        std::vector<std::uint8_t> picture = done;
        undone->applyTo(picture, false);
        EXPECT_EQ(picture, start) << c.what << ": undone";
        const auto redone = h.redo();
        ASSERT_TRUE(redone.has_value()) << c.what;
        redone->applyTo(picture, true);
        EXPECT_EQ(picture, done) << c.what << ": done again";
    }
}

TEST(StrokeHistory, ACellPaintedTwiceKeepsItsFirstColourAndItsLast) {
    StrokeHistory h(100);  // few enough cells painted to be listed
    h.beginStroke();
    h.paint(3, 0, 5);
    h.paint(3, 5, 7);
    h.paint(4, 2, 2);  // unchanged: not kept
    // Back to colour 0 and away from it again, and a cell painted 0 over 0
    // first: each is one change, from its first colour to its last.
    h.paint(6, 0, 5);
    h.paint(6, 5, 0);
    h.paint(6, 0, 9);
    h.paint(8, 0, 0);
    h.paint(8, 0, 4);
    h.endStroke();
    EXPECT_EQ(h.undo()->changes(), (std::vector<CellChange>{{3, 0, 7}, {6, 0, 9}, {8, 0, 4}}));
}

TEST(StrokeHistory, CellsPaintedAgainInStrokesOfFewCellsAndOfMany) {
    // A sprite of 100 cells, cell k in colour k % 16. A stroke of few cells
    // lists them; past a quarter of the sprite it reads every cell instead.
    struct Run {
        int first, count;
        std::uint8_t after;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"few cells", {{0, 5, 3}, {2, 5, 9}}},
        {"many at once", {{0, 60, 3}, {10, 20, 9}, {99, 1, 0}}},
        {"few, then many", {{0, 20, 3}, {20, 20, 4}, {0, 40, 9}}},
        {"a cell painted back to its colour", {{0, 30, 3}, {5, 1, 5}}},
        {"many cells painted back", {{0, 50, 0}, {0, 50, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> colours(100);
        for (std::size_t k = 0; k < colours.size(); ++k) colours[k] = static_cast<std::uint8_t>(k % 16);
        const std::vector<std::uint8_t> start = colours;
        StrokeHistory h(100);
        h.beginStroke();
        for (const Run& run : c.runs) {
            const std::vector<std::uint8_t> after(static_cast<std::size_t>(run.count), run.after);
            h.paintCells(run.first,
                         std::span(colours).subspan(static_cast<std::size_t>(run.first), after.size()), after);
            std::copy(after.begin(), after.end(), colours.begin() + run.first);
        }
        h.endStroke();
        std::vector<CellChange> expected;
        for (int k = 0; k < 100; ++k) {
            const auto at = static_cast<std::size_t>(k);
            if (start[at] != colours[at]) expected.push_back({k, start[at], colours[at]});
        }
        const auto undone = h.undo();
        ASSERT_TRUE(undone.has_value()) << c.what;
        EXPECT_EQ(sorted(undone->changes()), expected) << c.what;
        std::vector<std::uint8_t> picture = colours;
        undone->applyTo(picture, false);
        EXPECT_EQ(picture, start) << c.what << ": undone";
        undone->applyTo(picture, true);
        EXPECT_EQ(picture, colours) << c.what << ": done again";
        EXPECT_EQ(sorted(h.redo()->changes()), expected) << c.what;
        // The next stroke starts with nothing of this one.
        const auto before = colours[50];
        const auto after = static_cast<std::uint8_t>(before ^ 1);
        h.beginStroke();
        h.paint(50, before, after);
        h.endStroke();
        EXPECT_EQ(h.undo()->changes(), (std::vector<CellChange>{{50, before, after}})) << c.what;
    }
}

TEST(StrokeHistory, MemoryStaysBoundedAtTheLimit) {
    // The worst a user can do: every stroke changes every cell of the
    // largest sprite. The oldest strokes go; what is kept is at most one
    // byte per cell a stroke.
    constexpr int cells = 90 * 49;
    StrokeHistory h(cells);
    for (std::size_t k = 0; k < StrokeHistory::strokeLimit + 5; ++k) {
        stroke(h, 0, cells);
    }
    EXPECT_EQ(h.undoable(), StrokeHistory::strokeLimit);
    EXPECT_EQ(h.storedBytes(), StrokeHistory::strokeLimit * cells);
    for (std::size_t k = 0; k < StrokeHistory::strokeLimit; ++k) {
        ASSERT_TRUE(h.undo().has_value()) << k;
    }
    EXPECT_FALSE(h.undo().has_value());
    EXPECT_EQ(h.redoable(), StrokeHistory::strokeLimit);
}

TEST(StrokeHistory, PaintsOutsideAStrokeOrTheSpriteAreNotKept) {
    StrokeHistory h(4);
    h.paint(1, 0, 3);  // no stroke open
    h.beginStroke();
    h.paint(-1, 0, 3);
    h.paint(4, 0, 3);
    h.endStroke();
    EXPECT_EQ(h.undoable(), 0u);
    EXPECT_FALSE(h.undo().has_value());
}

}  // namespace
}  // namespace morv::editor
