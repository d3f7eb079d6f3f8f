// The editor's default 16-colour palette, in the 8-bit components a PNG uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace morv::spritetool {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The display's 6-bit components widened to 8 bits, rounding to nearest.
constexpr std::uint8_t sixBitToEightBit(int c) { return static_cast<std::uint8_t>((c * 255 + 31) / 63); }

// Attribute a: bits 0, 1, 2 turn on blue, green and red at level 42, bit 3
// adds 21 to all three, and attribute 6 takes green 21 rather than 42.
constexpr Rgb defaultColour(int attribute) {
    const int bright = (attribute & 8) != 0 ? 21 : 0;
    const int blue = ((attribute & 1) != 0 ? 42 : 0) + bright;
    const int green = ((attribute & 2) != 0 ? (attribute == 6 ? 21 : 42) : 0) + bright;
    const int red = ((attribute & 4) != 0 ? 42 : 0) + bright;
    return {sixBitToEightBit(red), sixBitToEightBit(green), sixBitToEightBit(blue)};
}

std::array<Rgb, 16> defaultPalette();

// The attribute whose colour is exactly `c`, if any.
std::optional<int> exactDefaultAttribute(Rgb c);

// The attribute whose colour is nearest `c` (squared distance in RGB; the
// lowest attribute of equally near ones).
int nearestDefaultAttribute(Rgb c);

// "#RRGGBB".
std::string hexColour(Rgb c);

}  // namespace morv::spritetool
