// The editor's default 16-colour palette, in the 8-bit components a PNG uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display_colours.h"

namespace morv::pngread {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of attribute `a` in the editor's default palette.
constexpr Rgb defaultColour(int attribute) {
    const platform::Rgb6 c = platform::egaColour(attribute);
    return {platform::widenComponent(c.red), platform::widenComponent(c.green), platform::widenComponent(c.blue)};
}

std::array<Rgb, 16> defaultPalette();

// The attribute whose colour is exactly `c`, if any.
std::optional<int> exactDefaultAttribute(Rgb c);

// The attribute whose colour is nearest `c` (squared distance in RGB; the
// lowest attribute of equally near ones).
int nearestDefaultAttribute(Rgb c);

// "#RRGGBB".
std::string hexColour(Rgb c);

}  // namespace morv::pngread
