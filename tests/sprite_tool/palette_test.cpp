/*
 * Checks the default palette and the lookups from a colour to its attribute against sixteen
 * colours written out by hand. The exact lookup gives an attribute only for a colour that is in
 * the palette, while the nearest lookup gives one for the other colours tried too. For a palette
 * colour both must agree.
 */
#include "pngread/default_colours.h"

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "tool_fixture.h"

using morv::testing::nameOf;

namespace morv::pngread {
namespace {

namespace testing = spritetool::testing;

TEST(DefaultPalette, IsTheSixteenColoursWrittenOut) {
    const auto palette = defaultPalette();
    for (std::size_t a = 0; a < 16; ++a) {
        const auto& expected = testing::defaultColours[a];
        EXPECT_EQ(palette[a], (Rgb{expected.r, expected.g, expected.b})) << a;
        // Getting each index back also proves that no two entries are equal, as a lookup by colour
        // could not tell them apart.
        EXPECT_EQ(exactDefaultAttribute(palette[a]), static_cast<int>(a));
        EXPECT_EQ(nearestDefaultAttribute(palette[a]), static_cast<int>(a));
    }
}

// exact is empty when the colour is not in the palette; nearest always has a value.
struct NearCase {
    Rgb colour;
    std::optional<int> exact;
    int nearest;
};

class Nearest : public ::testing::TestWithParam<NearCase> {};

TEST_P(Nearest, FindsTheClosestAttribute) {
    EXPECT_EQ(exactDefaultAttribute(GetParam().colour), GetParam().exact);
    EXPECT_EQ(nearestDefaultAttribute(GetParam().colour), GetParam().nearest);
}

INSTANTIATE_TEST_SUITE_P(Colours, Nearest,
                         ::testing::Values(NearCase{{0xAA, 0xAA, 0x00}, std::nullopt, 6},  // olive: brown is nearer
                                           NearCase{{0x01, 0x00, 0x00}, std::nullopt, 0},
                                           NearCase{{0xFE, 0xFF, 0xFF}, std::nullopt, 15},
                                           NearCase{{0x7F, 0x7F, 0x7F}, std::nullopt, 8},  // 42 from 0x55, 43 from 0xAA
                                           NearCase{{0x80, 0x80, 0x80}, std::nullopt, 7},  // 43 from 0x55, 42 from 0xAA
                                           NearCase{{0x00, 0x00, 0xAA}, 1, 1}, NearCase{{0x55, 0x55, 0xFF}, 9, 9}),
                         [](const auto& test) {
                             const auto& c = test.param.colour;
                             return nameOf({"R", int{c.r}, "G", int{c.g}, "B", int{c.b}});
                         });

// The 0x0A shows that a value below 16 keeps its leading zero.
TEST(HexColour, IsUpperCaseWithHash) { EXPECT_EQ(hexColour({0x0A, 0xBC, 0xFF}), "#0ABCFF"); }

}  // namespace
}  // namespace morv::pngread
