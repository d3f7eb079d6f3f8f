/*
 * Turns palette attributes into opaque ARGB pixels by building a 256-entry table once per picture,
 * so that each pixel costs one lookup and any byte is a valid index.
 */
#include "platform/frame_colours.h"

namespace morv::platform {

std::uint32_t argbOf(const Rgb6& colour) {
    // Red 42, green 21, blue 0 widen to 170, 85 and 0, giving 0xFFAA5500.
    return 0xFF000000u | (std::uint32_t{widenComponent(colour.red)} << 16) |
           (std::uint32_t{widenComponent(colour.green)} << 8) | std::uint32_t{widenComponent(colour.blue)};
}

std::array<std::uint32_t, 256> argbPalette(const Palette& palette) {
    std::array<std::uint32_t, 256> argb{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        argb[i] = argbOf(palette[i]);
    }
    return argb;
}

void convertToArgb(std::span<const std::uint8_t> attributes, int width, int height, const Palette& palette,
                   std::span<std::uint32_t> argb, std::size_t stride) {
    const std::array<std::uint32_t, 256> lookup = argbPalette(palette);
    const auto w = static_cast<std::size_t>(width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint8_t* from = attributes.data() + y * w;
        // `stride` counts pixels, not bytes: with width 3 and stride 4, row 2 reads from 6 and
        // writes from 8, leaving each row's fourth pixel untouched.
        std::uint32_t* to = argb.data() + y * stride;
        for (std::size_t x = 0; x < w; ++x) {
            to[x] = lookup[from[x]];
        }
    }
}

}  // namespace morv::platform
