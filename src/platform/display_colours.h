// The display adapter's colours, in the one place every room that shows or
// converts them takes them from: the 16 colours a 16-colour mode starts
// with, and the widening of its 6-bit components to the 8 bits of a window
// or a PNG (0 stays black, 63 becomes full intensity, the steps between as
// even as rounding allows).
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace morv::platform {

// Only the low 6 bits count, as in the adapter.
constexpr std::uint8_t widenComponent(std::uint8_t sixBit) {
    const unsigned c = sixBit & 0x3Fu;
    return static_cast<std::uint8_t>((c * 255 + 31) / 63);
}

// Bits 0, 1 and 2 are blue, green and red at two thirds; bit 3 brightens all
// three by a third. Brown (6) is the one colour the monitor bends: its green
// is halved so that it does not show as dark yellow.
constexpr Rgb6 egaColour(int attribute) {
    const int bright = (attribute & 8) != 0 ? 21 : 0;
    const int blue = ((attribute & 1) != 0 ? 42 : 0) + bright;
    const int green = attribute == 6 ? 21 : ((attribute & 2) != 0 ? 42 : 0) + bright;
    const int red = ((attribute & 4) != 0 ? 42 : 0) + bright;
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

}  // namespace morv::platform
