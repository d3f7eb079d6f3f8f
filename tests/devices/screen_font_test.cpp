// The character generator behind the text layer: every character the editor
// prints or a user can type has a glyph in each cell height.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/font.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices {
namespace {

bool isBlank(std::span<const std::uint8_t> glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

class ScreenFont : public ::testing::TestWithParam<int> {};

TEST_P(ScreenFont, PrintableAsciiAndLatinOneHaveGlyphsOfTheCellHeight) {
    const platform::Font& font = platform::fontForHeight(GetParam());
    ASSERT_EQ(font.height, GetParam());
    ASSERT_EQ(font.data.size(), 256u * static_cast<std::size_t>(GetParam()));
    for (int code = 33; code < 256; ++code) {
        if (code >= 127 && code <= 160) {
            continue;  // delete and the C1 controls type nothing; 160 is the no-break space
        }
        EXPECT_FALSE(isBlank(font.glyph(static_cast<std::uint8_t>(code)))) << "code " << code;
    }
    EXPECT_TRUE(isBlank(font.glyph(' ')));
    EXPECT_TRUE(isBlank(font.glyph(160)));
}

TEST_P(ScreenFont, PrintableAsciiGlyphsAreAllDifferent) {
    const platform::Font& font = platform::fontForHeight(GetParam());
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 32; code < 127; ++code) {
        const auto glyph = font.glyph(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.emplace(glyph.begin(), glyph.end()).second) << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(CellHeights, ScreenFont, ::testing::Values(8, 14, 16), [](const auto& test) {
    return nameOf({"Height", test.param});
});

}  // namespace
}  // namespace morv::devices
