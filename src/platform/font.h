// The display adapter's character generator: 8-pixel-wide glyphs for the 256
// character codes (Latin-1) in the three cell heights the screen modes use.
//
// The glyph data are generated at build time from Debian's console fonts and
// compiled in, so the program needs no font file at run time.
#pragma once

#include <cstdint>
#include <span>

namespace morv::platform {

// One glyph row per byte, bit 7 the leftmost pixel.
struct Font {
    int height = 0;
    std::span<const std::uint8_t> data;  // 256 * height bytes

    std::span<const std::uint8_t> glyph(std::uint8_t code) const {
        return data.subspan(static_cast<std::size_t>(code) * static_cast<std::size_t>(height),
                            static_cast<std::size_t>(height));
    }
};

// The font for a cell height of 8, 14 or 16 pixels; any other height gets the
// 16-pixel font.
const Font& fontForHeight(int height);

}  // namespace morv::platform
