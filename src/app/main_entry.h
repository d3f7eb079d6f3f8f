// What every main of the editor does, in one place: read the command line
// (help, version, a FILE opened and what is wrong with it), make the host,
// run the program on it, and turn the ending into an exit status. A main
// only supplies its host, its files and its output streams.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/command_line.h"
#include "devices/error.h"
#include "platform/host.h"
#include "spritefile/file_system.h"

namespace morv::editor {
struct SpriteWatch;
}

namespace morv::app {

// Makes the host the program runs on. Called once, after the command line
// has been read and before anything is shown; throws platform::HostStartError
// when the machine has no display to give.
using HostMaker = std::function<std::unique_ptr<platform::Host>()>;

struct Ending {
    ExitStatus status = ExitStatus::done;
    // How the program ended, when it ran (a refused FILE, help, version or a
    // host that could not start end before it runs).
    std::optional<devices::EndReason> reason;
};

// Runs `args` (the words after the program's name) to the end. Help and
// version go to `out`; errors, warnings and notes to `err`, one line each.
// The host is gone (its window closed) when this returns.
// `watch`, when given, names the sprite while the program runs (editor/program.h).
Ending runMain(std::span<const std::string> args, const HostMaker& makeHost, spritefile::FileSystem& files,
               std::ostream& out, std::ostream& err, editor::SpriteWatch* watch = nullptr);

}  // namespace morv::app
