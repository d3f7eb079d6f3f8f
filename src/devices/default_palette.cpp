#include "devices/default_palette.h"

#include <cstddef>
#include <cstdint>

#include "platform/display_colours.h"

namespace morv::devices {
namespace {

constexpr platform::Rgb6 rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// One ring of 24 hues from blue through red, yellow and green back to blue.
// `v` are the five component levels of the ring, v[0] the lowest.
constexpr void hueRing(platform::Palette& p, std::size_t start, const int (&v)[5]) {
    // Each step names the level index of red, green and blue.
    constexpr int steps[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    };
    for (std::size_t i = 0; i < 24; ++i) {
        p[start + i] = rgb(v[steps[i][0]], v[steps[i][1]], v[steps[i][2]]);
    }
}

constexpr platform::Palette makeDefaultPalette() {
    platform::Palette p{};
    for (int a = 0; a < 16; ++a) {
        p[static_cast<std::size_t>(a)] = platform::egaColour(a);
    }
    constexpr int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (std::size_t i = 0; i < 16; ++i) {
        p[16 + i] = rgb(greys[i], greys[i], greys[i]);
    }
    constexpr int rings[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // full intensity
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // medium
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},  // low
    };
    for (std::size_t r = 0; r < 9; ++r) {
        hueRing(p, 32 + 24 * r, rings[r]);
    }
    // Entries 248 to 255 stay black.
    return p;
}

constexpr platform::Palette defaultPaletteEntries = makeDefaultPalette();

}  // namespace

const platform::Palette& defaultPalette() { return defaultPaletteEntries; }

}  // namespace morv::devices
