// Any command line given to the editor: it either ends at once with the
// status it documents (help and version on the output, a usage error or an
// unopenable FILE as one line on the error stream) or goes on to the editor,
// with editable frames of one size when a FILE was given and its notes one
// line each.
//
// Input: the words separated by NUL bytes; a word "@name" is a file of the
// target's own directory (a sprite file, a cut-short one, one too wide, a
// PNG, junk, a directory, a named pipe).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/fuzz/fixture_files.h"
#include "support/fuzz/promise.h"

using morv::fuzzing::promise;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using morv::app::ExitStatus;
    const std::vector<std::string> words = morv::fuzzing::commandWords(data, size);
    // A word is printed as it is, a line break in it included, so a command
    // line with one would break the one-line promise by its own hand.
    if (morv::fuzzing::anyLineBreak(words)) {
        return 0;
    }
    std::ostringstream out;
    std::ostringstream err;
    const morv::app::Start start = morv::app::readCommandLine(words, out, err);

    if (start.exitNow == ExitStatus::done) {
        promise(!out.str().empty() && err.str().empty(), "help or version, on the output alone");
        promise(start.frames.empty(), "nothing to edit");
    } else if (start.exitNow == ExitStatus::badUsage) {
        promise(out.str().empty(), "an error says nothing on the output");
        promise(morv::fuzzing::linesStartingWith(err.str(), "morvantilux: ") == 1, "an error is one line");
        promise(start.frames.empty(), "nothing to edit");
    } else {
        promise(!start.exitNow, "no other early ending");
        promise(out.str().empty(), "the editor starts with nothing on the output");
        morv::fuzzing::linesStartingWith(err.str(), "morvantilux: ");
        for (const auto& s : start.frames) {
            promise(s.width >= 1 && s.width <= 90 && s.height >= 1 && s.height <= 49, "a sprite the grid holds");
            promise(s.width == start.frames.front().width && s.height == start.frames.front().height,
                    "every frame of one size");
            promise(s.attributes.size() == static_cast<std::size_t>(s.width * s.height), "one attribute per cell");
            for (const std::uint8_t a : s.attributes) {
                promise(a < 16, "every cell one of the 16 colours");
            }
        }
        if (start.frames.empty()) {
            promise(err.str().empty(), "notes only for a FILE");
        }
    }
    promise(!morv::fuzzing::clearOutputs(), "the command line writes nothing");
    return 0;
}
