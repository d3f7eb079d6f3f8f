// The row searches that go eight cells a step find what a cell-by-cell look
// finds, wherever the answer lies against the words: rows of every width up
// to the widest sprite, starts and ends anywhere, few colours so that runs
// and matches are common.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "editor/cell_rows.h"

namespace morv::editor {
namespace {

using Row = std::vector<std::uint8_t>;

int plainFirstDifferent(const Row& a, const Row& b, int from, int to) {
    while (from < to && a[static_cast<std::size_t>(from)] == b[static_cast<std::size_t>(from)]) ++from;
    return from;
}
int plainLastDifferent(const Row& a, const Row& b, int from, int to) {
    while (to > from && a[static_cast<std::size_t>(to - 1)] == b[static_cast<std::size_t>(to - 1)]) --to;
    return to - 1;
}
int plainFirstNotOf(const Row& cells, int from, int to, std::uint8_t colour) {
    while (from < to && cells[static_cast<std::size_t>(from)] == colour) ++from;
    return from;
}
int plainLastNotOf(const Row& cells, int from, int to, std::uint8_t colour) {
    while (to > from && cells[static_cast<std::size_t>(to - 1)] == colour) --to;
    return to - 1;
}
int plainEndOfChange(const Row& wanted, const Row& shown, int from, int to, std::uint8_t colour) {
    while (from < to && wanted[static_cast<std::size_t>(from)] == colour &&
           shown[static_cast<std::size_t>(from)] != colour) {
        ++from;
    }
    return from;
}

TEST(CellRows, EightAStepFindsWhatACellByCellLookFinds) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 20000; ++trial) {
        const int width = static_cast<int>(random() % 91);
        // Long stretches of one colour, and now and then another: `b` is
        // `a` changed here and there, or a row of a colour of its own (as a
        // fill's rows are to the rows they replace).
        const auto oneIn = 1 + random() % 24;
        const auto cell = [&random, oneIn](std::uint8_t mostly) {
            return static_cast<std::uint8_t>(random() % oneIn == 0 ? random() % 4 : mostly);
        };
        const bool ownColour = random() % 2 == 0;
        Row a(static_cast<std::size_t>(width));
        Row b(static_cast<std::size_t>(width));
        for (std::size_t c = 0; c < a.size(); ++c) {
            a[c] = cell(0);
            b[c] = ownColour ? cell(2) : random() % 3 == 0 ? cell(0) : a[c];
        }
        const int from = width == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(width + 1));
        const int to = from + static_cast<int>(random() % static_cast<unsigned>(width - from + 1));
        const auto colour = static_cast<std::uint8_t>(random() % 4);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": width " << width << ", cells " << from << " to "
                                          << to << ", colour " << int{colour});
        ASSERT_EQ(cell_rows::firstDifferent(a.data(), b.data(), from, to), plainFirstDifferent(a, b, from, to));
        ASSERT_EQ(cell_rows::lastDifferent(a.data(), b.data(), from, to), plainLastDifferent(a, b, from, to));
        ASSERT_EQ(cell_rows::firstNotOf(a.data(), from, to, colour), plainFirstNotOf(a, from, to, colour));
        ASSERT_EQ(cell_rows::lastNotOf(a.data(), from, to, colour), plainLastNotOf(a, from, to, colour));
        ASSERT_EQ(cell_rows::endOfChange(a.data(), b.data(), from, to, colour),
                  plainEndOfChange(a, b, from, to, colour));
    }
}

}  // namespace
}  // namespace morv::editor
