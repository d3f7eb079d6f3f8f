// morvantilux-sprite: looks into sprite files and turns them into pictures
// and source text and back. Every command either does all its work or writes
// nothing, says why in one line on the error stream and returns non-zero.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "spritefile/file_system.h"

namespace morv::spritetool {

enum class ExitCode : int {
    success = 0,
    badInput = 1,      // an input that cannot be read, is no sprite file, or is no fitting PNG
    badUsage = 2,      // an unknown command or option, or a missing argument
    outputFailed = 3,  // the output file could not be written; nothing of it was left
};

// Runs one command line (the words after the program's name). Outputs are
// written through `fs`, text goes to `out`, errors and warnings to `err`.
ExitCode runSpriteTool(std::span<const std::string> args, spritefile::FileSystem& fs, std::ostream& out,
                       std::ostream& err);

}  // namespace morv::spritetool
