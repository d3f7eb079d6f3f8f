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
// size prompt.
[[noreturn]] void runProgram(platform::Host& host, spritefile::FileSystem& files,
                             std::span<const spritefile::SpritePixels> frames);

}  // namespace morv::editor
