// morvantilux-sprite: looks into sprite files and turns them into pictures,
// masks, files of several records and source text, and back. Every command
// either does all its work or writes nothing, says why in one line on the
// error stream and returns non-zero.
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

// The process's standard streams behind "-", where there are such.
struct Console {
    std::istream* in = nullptr;  // what an input named "-" reads; none when null
    // The descriptor that `out` writes to, when it is one: an output named
    // by a path to that very file (/dev/stdout, /proc/self/fd/1) is written
    // to `out` rather than replaced.
    int outDescriptor = -1;
};

// Runs one command line (the words after the program's name). Outputs are
// written through `fs` (an output named "-" to `out`), text goes to `out`,
// errors and warnings to `err`.
ExitCode runSpriteTool(std::span<const std::string> args, spritefile::FileSystem& fs, std::ostream& out,
                       std::ostream& err, const Console& console = {});

}  // namespace morv::spritetool
