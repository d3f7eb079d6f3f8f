// The undo history on its own: what comes back from undo and redo in both
// of a stroke's stored forms, and the bound on its memory.
#include "editor/stroke_history.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_EQ(sorted(undone->changes), changes) << c.count;
        EXPECT_FALSE(h.undo().has_value()) << c.count;
        const auto redone = h.redo();
        ASSERT_TRUE(redone.has_value()) << c.count;
        EXPECT_EQ(sorted(redone->changes), changes) << c.count;
        EXPECT_FALSE(h.redo().has_value()) << c.count;
    }
}

TEST(StrokeHistory, ACellPaintedTwiceKeepsItsFirstColourAndItsLast) {
    StrokeHistory h(10);
    h.beginStroke();
    h.paint(3, 0, 5);
    h.paint(3, 5, 7);
    h.paint(4, 2, 2);  // unchanged: not kept
    h.endStroke();
    EXPECT_EQ(h.undo()->changes, (std::vector<CellChange>{{3, 0, 7}}));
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
