/*
 * Checks the pointer arrow in two stages. The first tests settle the shape that arrowInk
 * describes, in coordinates counted from the tip. The later ones let drawPointerArrow draw into a
 * Picture and work out the expected pixels from that same arrowInk, so they test placing and
 * clipping and not the look of the arrow.
 */
#include "platform/pointer_arrow.h"

#include <gtest/gtest.h>

#include <vector>
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::platform {
namespace {

TEST(PointerArrow, TheTipIsTheHotSpot) {
    EXPECT_NE(arrowInk(0, 0), ArrowInk::none);
    EXPECT_EQ(arrowInk(-1, 0), ArrowInk::none);
    EXPECT_EQ(arrowInk(0, -1), ArrowInk::none);
    // Width and height are the first positions outside the box. Positions beyond it must answer
    // none, because the neighbour check and expectedAt below both ask for them.
    EXPECT_EQ(arrowInk(arrowWidth, 0), ArrowInk::none);
    EXPECT_EQ(arrowInk(0, arrowHeight), ArrowInk::none);
}

TEST(PointerArrow, TheWhiteIsOutlinedAllRound) {
    // White never touches the background or the box edge, so the arrow
    // shows on white pictures as well as on black ones.
    int white = 0;
    for (int y = 0; y < arrowHeight; ++y) {
        for (int x = 0; x < arrowWidth; ++x) {
            if (arrowInk(x, y) != ArrowInk::fill)
                continue;
            ++white;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                EXPECT_NE(arrowInk(x + dx, y + dy), ArrowInk::none) << "fill at " << x << "," << y;
            }
        }
    }
    // Without any white the loop above would pass having checked nothing.
    EXPECT_GT(white, 20);
}

// A picture with padded rows, filled with a background that the arrow never uses.
struct Picture {
    static constexpr std::uint32_t background = 0xFF336699u;
    static constexpr std::uint32_t padding = 0x01020304u;
    int width;
    int height;
    std::size_t stride;
    std::vector<std::uint32_t> pixels;

    // The whole buffer gets the padding value first and the visible part is then painted over,
    // which leaves 3 marked pixels at the end of each row. A drawing that runs past the right edge
    // changes one of them.
    Picture(int w, int h) : width(w), height(h), stride(static_cast<std::size_t>(w) + 3) {
        pixels.assign(stride * static_cast<std::size_t>(h), padding);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) at(x, y) = background;
        }
    }
    std::uint32_t& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
    }
};

// Moves the pixel into the arrow's own coordinates: with the tip at 3,2 the pixel 5,4 asks for
// arrowInk(2, 2). Pixels outside the arrow's box come out as background, so clipped placements
// need no case of their own.
std::uint32_t expectedAt(int x, int y, int tipX, int tipY) {
    switch (arrowInk(x - tipX, y - tipY)) {
    case ArrowInk::outline: return arrowOutlineArgb;
    case ArrowInk::fill: return arrowFillArgb;
    default: return Picture::background;
    }
}

class PointerArrowPlacement : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PointerArrowPlacement, DrawsTheShapeClippedAtEveryEdge) {
    const auto [tipX, tipY] = GetParam();
    Picture picture(24, 20);
    drawPointerArrow(picture.pixels, picture.width, picture.height, picture.stride, tipX, tipY);
    int drawn = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            EXPECT_EQ(picture.at(x, y), expectedAt(x, y, tipX, tipY)) << "pixel " << x << "," << y;
            drawn += picture.at(x, y) != Picture::background;
        }
        for (std::size_t x = static_cast<std::size_t>(picture.width); x < picture.stride; ++x) {
            EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y) * picture.stride + x], Picture::padding);
        }
    }
    // True when the arrow's box and the picture share a pixel. A tip at 24,0 is already outside
    // the 24 columns, while 23,19 still shows the tip.
    const bool overlaps =
        tipX < picture.width && tipY < picture.height && tipX + arrowWidth > 0 && tipY + arrowHeight > 0;
    // The reverse is not asserted, since the part of the box inside the picture may hold no ink.
    if (!overlaps) {
        EXPECT_EQ(drawn, 0);
    }
}

// The tips lie inside, on the edges, just past them and far away, with negative ones that cut off
// the left or top of the arrow.
INSTANTIATE_TEST_SUITE_P(Placements, PointerArrowPlacement,
                         ::testing::Values(std::pair{3, 2}, std::pair{0, 0}, std::pair{-4, -6}, std::pair{20, 15},
                                           std::pair{23, 19}, std::pair{-10, 5}, std::pair{5, -15}, std::pair{24, 0},
                                           std::pair{0, 20}, std::pair{-11, -16}, std::pair{-500, 900}),
                         [](const auto& test) {
                             // GoogleTest takes only letters, digits and underscores in a name, so
                             // a tip of -4 cannot appear with its minus sign.
                             return nameOf({"X", test.param.first, "Y", test.param.second});
                         });

TEST(PointerArrow, AWholeArrowFitsInside) {
    // One spare pixel on each side, so with the tip at 1,1 nothing is clipped and both colour
    // counts must equal those of the shape.
    Picture picture(arrowWidth + 2, arrowHeight + 2);
    drawPointerArrow(picture.pixels, picture.width, picture.height, picture.stride, 1, 1);
    int outline = 0;
    int fill = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            outline += picture.at(x, y) == arrowOutlineArgb;
            fill += picture.at(x, y) == arrowFillArgb;
        }
    }
    int shapeOutline = 0;
    int shapeFill = 0;
    for (int y = 0; y < arrowHeight; ++y) {
        for (int x = 0; x < arrowWidth; ++x) {
            shapeOutline += arrowInk(x, y) == ArrowInk::outline;
            shapeFill += arrowInk(x, y) == ArrowInk::fill;
        }
    }
    EXPECT_EQ(outline, shapeOutline);
    EXPECT_EQ(fill, shapeFill);
    EXPECT_EQ(picture.at(1, 1), arrowOutlineArgb);
}

}  // namespace
}  // namespace morv::platform
