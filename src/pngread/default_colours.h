// The editor's default 16-colour palette, in the 8-bit components a PNG uses,
// and the matching of a picture's colours to it or to a palette of the user's.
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

// The colours of the 16 attributes.
using Palette = std::array<Rgb, 16>;

Palette defaultPalette();

// The attribute whose colour is exactly `c`, if any.
std::optional<int> exactAttribute(const Palette& palette, Rgb c);
inline std::optional<int> exactDefaultAttribute(Rgb c) { return exactAttribute(defaultPalette(), c); }

// The attribute whose colour is nearest `c` (squared distance in RGB; the
// lowest attribute of equally near ones).
int nearestAttribute(const Palette& palette, Rgb c);
inline int nearestDefaultAttribute(Rgb c) { return nearestAttribute(defaultPalette(), c); }

// "#RRGGBB".
std::string hexColour(Rgb c);

}  // namespace morv::pngread
