// Reading a sprite file from disk: the one reader that the companion tool and
// the editor share. A refusal comes back as one line that says why, for the
// caller to put behind its own name and the file's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spritefile/sprite_file.h"

namespace morv::spritefile {

struct SpriteFileRead {
    std::vector<std::uint8_t> bytes;  // the whole file
    SpriteFileInfo info;
    std::string error;  // empty when the file is a sprite file

    bool ok() const { return error.empty(); }
};

// The largest file a sprite file can be.
inline constexpr std::size_t maxSpriteFileSize = spriteFileHeaderSize + maxSpriteDataLength;

SpriteFileRead readSpriteFile(const std::string& path);
// The same checks on a file already read.
SpriteFileRead checkSpriteFile(std::vector<std::uint8_t> bytes);

}  // namespace morv::spritefile
