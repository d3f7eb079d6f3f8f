// The editor program's entry.
#pragma once

#include <optional>
#include <span>

#include "spritefile/file_system.h"
#include "spritefile/sprite_pixels.h"

// The host is only handed on: the program builds its machine over it and
// talks to nothing but the device services.
namespace morv::platform {
class Host;
}

namespace morv::editor {

class Sprite;

// Lets the caller of the program read the sprite it edits, every frame of
// it, while the program runs: it names the editor's sprite from the start
// of the run to its end. Read it only in a call the program makes into its
// host, where the program is between two of its steps; the screen shows
// the sprite after every stroke and frame change, so the host's present
// meets every one. (The page keeps what it reads there as unsaved work.)
struct SpriteWatch {
    const Sprite* sprite = nullptr;
};

// Runs the whole program on the given machine: the instruction screen, the
// size prompt, the editor. It never returns normally: every ending throws
// devices::EndSignal after the display has been returned to the start-up mode.
[[noreturn]] void runProgram(platform::Host& host);
// The same with the files written through `files` (test benches inject
// faults), and with `sprite`, when given, continued in place of the size
// prompt.
[[noreturn]] void runProgram(platform::Host& host, spritefile::FileSystem& files,
                             const std::optional<spritefile::SpritePixels>& sprite = std::nullopt);
// The same with the frames of a sprite, all of one size, continued; none: the
// size prompt. `watch`, when given, names the sprite while the program runs.
[[noreturn]] void runProgram(platform::Host& host, spritefile::FileSystem& files,
                             std::span<const spritefile::SpritePixels> frames, SpriteWatch* watch = nullptr);

}  // namespace morv::editor
