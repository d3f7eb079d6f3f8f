/*
 * Looks up each arrow pixel in a fixed character drawing and writes its outline or fill colour
 * into the caller's picture, leaving pixels under transparent cells as they were. The loop bounds
 * do the clipping.
 */
#include "platform/pointer_arrow.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morv::platform {

namespace {

// 'O' outline, 'W' fill, '.' transparent.
constexpr std::array<std::string_view, arrowHeight> arrowShape = {
    "O..........", "OO.........", "OWO........", "OWWO.......", "OWWWO......", "OWWWWO.....",
    "OWWWWWO....", "OWWWWWWO...", "OWWWWOOOO..", "OWWOWWO....", "OWO.OWWO...", "OO...OWWO..",
    "......OWWO.", ".......OWWO", "........OWO", ".........O.",
};

// A row left out would be an empty view, so it fails the build just as a row of the wrong length
// does.
static_assert(std::all_of(arrowShape.begin(), arrowShape.end(),
                          [](std::string_view row) { return row.size() == arrowWidth; }));

}  // namespace

ArrowInk arrowInk(int x, int y) {
    if (x < 0 || y < 0 || x >= arrowWidth || y >= arrowHeight) {
        return ArrowInk::none;
    }
    switch (arrowShape[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
    case 'O': return ArrowInk::outline;
    case 'W': return ArrowInk::fill;
    default: return ArrowInk::none;
    }
}

void drawPointerArrow(std::span<std::uint32_t> argb, int width, int height, std::size_t stride, int tipX, int tipY) {
    // With tipY -3 drawing starts at arrow row 3, on picture row 0; with tipY 190 and height 200
    // it stops before row 10.
    const int firstRow = std::max(0, -tipY);
    const int lastRow = std::min(arrowHeight, height - tipY);
    const int firstColumn = std::max(0, -tipX);
    const int lastColumn = std::min(arrowWidth, width - tipX);
    for (int row = firstRow; row < lastRow; ++row) {
        // Since row starts at -tipY or later, the sum is not negative and the cast cannot wrap.
        const std::size_t line = static_cast<std::size_t>(tipY + row) * stride;
        for (int column = firstColumn; column < lastColumn; ++column) {
            const ArrowInk ink = arrowInk(column, row);
            if (ink != ArrowInk::none) {
                argb[line + static_cast<std::size_t>(tipX + column)] =
                    ink == ArrowInk::outline ? arrowOutlineArgb : arrowFillArgb;
            }
        }
    }
}

}  // namespace morv::platform
