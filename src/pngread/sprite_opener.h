// A sprite to continue editing: a sprite file or a PNG, told apart by the
// PNG signature and read by the very readers of the companion tool's info
// and frompng, with the same refusals and the same warnings.
//
// A sprite file may hold several records, the frames of an animation: when
// they all have the first one's size, every one is a frame; when the sizes
// differ, only the first is taken, with a warning. A PNG is one frame.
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
    // The first frame. Every pixel 0 to 15: the pixels a cut-short file
    // lacks are colour 0.
    spritefile::SpritePixels sprite;
    // The frames after the first, each of the first one's size; empty for a
    // sprite of one frame.
    std::vector<spritefile::SpritePixels> laterFrames;
    // The file held records of other sizes after the first; they were left
    // out, and a warning in `notes` says so.
    bool mixedSizes = false;
    std::string error;  // one line that says why the file cannot be opened
    std::vector<OpenNote> notes;

    bool ok() const { return error.empty(); }
    // Every frame in order, the first first.
    std::vector<spritefile::SpritePixels> frames() const;
};

OpenedSprite openSprite(const std::string& path);
// The same on a file already read.
OpenedSprite openSpriteBytes(std::vector<std::uint8_t> bytes);

// The refusal a file of `bytes` bytes gets before anything of it is read,
// when it is larger than any file openSprite takes; the same words
// openSprite uses. The page asks before it reads a file into memory.
std::optional<std::string> refusalOfSize(std::uint64_t bytes);

}  // namespace morv::pngread
