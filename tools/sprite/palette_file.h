// A palette of the user's: 16 lines, one for each attribute 0 to 15, each
// "R G B" with the colour register's three 6-bit levels (0 to 63). A '#'
// starts a comment that runs to the end of its line; blank lines are
// skipped.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "pngread/default_colours.h"

namespace morv::spritetool {

using Levels = std::array<platform::Rgb6, 16>;

struct PaletteText {
    Levels levels{};
    std::string error;  // "line N: why" when the text is no palette

    bool ok() const { return error.empty(); }
};

PaletteText parsePalette(std::string_view text);

// The colours as a PNG and the colour matching take them (8 bits each, as
// the display widens them).
pngread::Palette widened(const Levels& levels);

// The value the PALETTE statement of a 16-colour mode takes for a colour:
// 65536 * blue + 256 * green + red.
long paletteValue(platform::Rgb6 c);

}  // namespace morv::spritetool
