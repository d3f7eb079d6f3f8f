/*
 * Both searches walk the attributes from 0 upwards, so a colour that stands twice in a palette is
 * answered with its lowest attribute.
 */
#include "pngread/default_colours.h"

#include <cstdio>

namespace morv::pngread {

Palette defaultPalette() {
    Palette palette{};
    for (int a = 0; a < 16; ++a) {
        palette[static_cast<std::size_t>(a)] = defaultColour(a);
    }
    return palette;
}

std::optional<int> exactAttribute(const Palette& palette, Rgb c) {
    for (int a = 0; a < 16; ++a) {
        if (palette[static_cast<std::size_t>(a)] == c) {
            return a;
        }
    }
    return std::nullopt;
}

int nearestAttribute(const Palette& palette, Rgb c) {
    int best = 0;
    long bestDistance = -1;
    for (int a = 0; a < 16; ++a) {
        const Rgb d = palette[static_cast<std::size_t>(a)];
        // The components promote to int, so a difference may be negative; the squares add up to at
        // most 3 * 255 * 255 = 195075.
        const long dr = c.r - d.r;
        const long dg = c.g - d.g;
        const long db = c.b - d.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = a;
            bestDistance = distance;
        }
    }
    return best;
}

std::string hexColour(Rgb c) {
    // Seven characters and the closing zero: {0, 170, 255} gives "#00AAFF".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

}  // namespace morv::pngread
