#include "platform/window_geometry.h"

#include <cstdint>

namespace morv::platform {

namespace {

constexpr int aspectWidth = 4;
constexpr int aspectHeight = 3;

// Rounds towards minus infinity, so that the bar left of the picture maps
// to negative columns instead of folding onto column 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Along one axis: the frame pixel whose span holds the centre of window
// pixel `position`, the point the nearest-neighbour scaling samples.
int mapAxis(int position, int start, int extent, int frameExtent) {
    if (extent <= 0) {
        return 0;
    }
    const std::int64_t twice = 2 * (static_cast<std::int64_t>(position) - start) + 1;
    return static_cast<int>(floorDiv(twice * frameExtent, 2 * static_cast<std::int64_t>(extent)));
}

}  // namespace

PixelRect letterbox(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) {
        return {};
    }
    PixelRect r;
    const std::int64_t w = windowWidth;
    const std::int64_t h = windowHeight;
    if (w * aspectHeight >= h * aspectWidth) {
        r.height = windowHeight;  // bars left and right
        r.width = static_cast<int>(h * aspectWidth / aspectHeight);
    } else {
        r.width = windowWidth;  // bars above and below
        r.height = static_cast<int>(w * aspectHeight / aspectWidth);
    }
    r.x = (windowWidth - r.width) / 2;
    r.y = (windowHeight - r.height) / 2;
    return r;
}

PixelPoint windowToFrame(const PixelRect& picture, int frameWidth, int frameHeight, int x, int y) {
    return {mapAxis(x, picture.x, picture.width, frameWidth), mapAxis(y, picture.y, picture.height, frameHeight)};
}

}  // namespace morv::platform
