// The program frame: the error trap around the start-up order and the main
// loop, and the endings that follow from it.
#include "editor/program.h"

#include "devices/error.h"
#include "devices/machine.h"
#include "editor/editor.h"
#include "spritefile/file_system.h"

namespace morv::editor {

void runProgram(platform::Host& host) {
    spritefile::PosixFileSystem files;
    runProgram(host, files);
}

void runProgram(platform::Host& host, spritefile::FileSystem& files,
                const std::optional<spritefile::SpritePixels>& sprite) {
    runProgram(
        host, files,
        sprite ? std::span<const spritefile::SpritePixels>(&*sprite, 1) : std::span<const spritefile::SpritePixels>());
}

void runProgram(platform::Host& host, spritefile::FileSystem& files, std::span<const spritefile::SpritePixels> frames) {
    devices::Machine machine(host);
    Editor editor(machine, files, frames);
    try {
        // The error trap is set: every error raised from here on, at any
        // depth of nested handlers, lands here and is not resumed.
        editor.startAndEdit();
    } catch (const devices::ProgramError& error) {
        if (!error.trappable()) {
            editor.reportUnhandledError(error);
        }
        try {
            editor.showFatalError();
        } catch (const devices::ProgramError& inner) {
            // Raised while the fatal-error screen runs: not trapped again.
            editor.reportUnhandledError(inner);
        }
    } catch (const devices::BreakRequested&) {
        editor.finishBreak();
    }
}

}  // namespace morv::editor
