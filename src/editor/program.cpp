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

namespace {

// The watch names the editor's sprite for as long as the editor is there,
// whichever way the run ends.
class Watching {
public:
    Watching(SpriteWatch* watch, const Sprite& sprite) : watch_(watch) {
        if (watch_ != nullptr) {
            watch_->sprite = &sprite;
        }
    }
    ~Watching() {
        if (watch_ != nullptr) {
            watch_->sprite = nullptr;
        }
    }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    SpriteWatch* watch_;
};

}  // namespace

void runProgram(platform::Host& host, spritefile::FileSystem& files, std::span<const spritefile::SpritePixels> frames,
                SpriteWatch* watch) {
    devices::Machine machine(host);
    Editor editor(machine, files, frames);
    const Watching watching(watch, editor.sprite());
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
