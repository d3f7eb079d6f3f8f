// A sprite to continue editing: a sprite file or a PNG, told apart by the
// PNG signature and read by the very readers of the companion tool's info
// and frompng, with the same refusals and the same warnings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "spritefile/sprite_pixels.h"

namespace morv::pngread {

struct OpenNote {
    std::string kind;  // "warning" or "note"
    std::string message;
};

struct OpenedSprite {
    // Every pixel 0 to 15: the rows a cut-short file lacks are colour 0.
    spritefile::SpritePixels sprite;
    std::string error;  // one line that says why the file cannot be opened
    std::vector<OpenNote> notes;

    bool ok() const { return error.empty(); }
};

OpenedSprite openSprite(const std::string& path);

// The refusal a file of `bytes` bytes gets before anything of it is read,
// when it is larger than any file openSprite takes; the same words
// openSprite uses. The page asks before it reads a file into memory.
std::optional<std::string> refusalOfSize(std::uint64_t bytes);

}  // namespace morv::pngread
