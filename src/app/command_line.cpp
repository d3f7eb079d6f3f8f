/*
 * Sorts the words after the program's name into options and file names, and turns them into either
 * an exit status or the frames to start with. Help, version and an unknown option end the reading
 * at once, while the number of names is checked, and the one file opened, only after the last
 * word. All text goes to the two streams passed in, and the caller acts on the returned Start.
 */
#include "app/command_line.h"

#include <ostream>
#include <vector>

#include "editor/key_help.h"
#include "pngread/sprite_opener.h"
#include "spritefile/sprite_pixels.h"

#ifndef MORV_VERSION
// Stands in when the build defines no version: --version then prints "morvantilux unknown".
#define MORV_VERSION "unknown"
#endif

namespace morv::app {

namespace {

constexpr const char* program = "morvantilux";

constexpr const char* usageHead =
    "Usage: morvantilux [FILE]\n"
    "\n"
    "Edits a sprite of at most 90 by 49 cells in 16 colours. Without FILE the\n"
    "editor asks for the sprite's size after the instruction screen; with FILE\n"
    "it continues that sprite instead: a sprite file (of this editor or of the\n"
    "older ones that cut narrow sprites short) or a PNG that\n"
    "`morvantilux-sprite frompng` takes.\n"
    "\n"
    "Keys on the editor screen:\n";
constexpr const char* usageTail =
    "\n"
    "A save's file name without a directory is a file in the directory the\n"
    "editor was started from.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 when the editor ends, 1 when no display can be opened,\n"
    "2 for bad usage or a FILE that cannot be opened.\n";
static_assert(spritefile::maxSpriteWidth == 90 && spritefile::maxSpriteHeight == 49, "the usage text names the limit");

Start exitWith(ExitStatus status) { return Start{status, {}}; }

Start usageError(std::ostream& err, const std::string& message) {
    err << program << ": " << message << " (see morvantilux --help)\n";
    return exitWith(ExitStatus::badUsage);
}

}  // namespace

Start readCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        // The size test comes before a[0] is read, so an empty word is a name too. After "--", a
        // word such as "-x" is a name and not an unknown option.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            files.push_back(a);  // "-" alone is a name like any other
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            out << usageHead << editor::keyHelpText() << usageTail;
            // Words after this one are never looked at: "a b --help" prints the help, though "a b"
            // alone is an error.
            return exitWith(ExitStatus::done);
        } else if (a == "--version" || a == "-V") {
            out << program << ' ' << MORV_VERSION << '\n';
            return exitWith(ExitStatus::done);
        } else {
            return usageError(err, "unknown option " + a);
        }
    }
    if (files.empty()) {
        // No status and no frames: the caller goes on and starts without a sprite.
        return {};
    }
    if (files.size() > 1) {
        return usageError(err, "one FILE at most");
    }
    const std::string& path = files.front();
    pngread::OpenedSprite opened = pngread::openSprite(path);
    if (!opened.ok()) {
        err << program << ": " << path << ": " << opened.error << '\n';
        return exitWith(ExitStatus::badUsage);
    }
    // Notes do not stop the start; the frames are still returned below.
    for (const pngread::OpenNote& note : opened.notes) {
        err << program << ": " << note.kind << ": " << path << ": " << note.message << '\n';
    }
    return Start{std::nullopt, opened.frames()};
}

}  // namespace morv::app
