// The editor's command line: `morvantilux [FILE]`, `--help`, `--version`.
// Everything it says is said before any window opens.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "spritefile/sprite_pixels.h"

namespace morv::app {

enum class ExitStatus : int {
    done = 0,  // also every ending of the editor itself
    noDisplay = 1,
    badUsage = 2,  // an unknown option, more than one FILE, or a FILE that cannot be opened
};

// What the command line leaves to do.
struct Start {
    std::optional<ExitStatus> exitNow;  // help, version or an error was told: end with this
    // The frames of the FILE to continue, all of one size; none without a FILE.
    std::vector<spritefile::SpritePixels> frames;
};

// Reads the words after the program's name. Help and version go to `out`;
// errors, warnings and notes to `err`, one line each, as
// "morvantilux: FILE: why".
Start readCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace morv::app
