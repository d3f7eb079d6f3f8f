// The pixels of a sprite as attributes, one byte a pixel, from a sprite file
// or from a picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spritefile/sprite_file.h"

namespace morv::spritefile {

// Where a cut-short file has no pixel: a row is drawn only when all four of
// its plane strips are in the file.
inline constexpr std::uint8_t missingPixel = 16;

// The largest sprite the editor makes, and how messages name it.
inline constexpr int maxSpriteWidth = 90;
inline constexpr int maxSpriteHeight = 49;
inline std::string maxSpriteSize(const char* between = " by ") {
    return std::to_string(maxSpriteWidth) + between + std::to_string(maxSpriteHeight);
}

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> attributes;  // 0 to 15, or missingPixel; rows top first
    int missingRows = 0;

    std::uint8_t at(int i, int j) const {
        return attributes[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)];
    }
};

// The pixels of a file that decodeSpriteFile accepted.
SpritePixels spritePixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info);

}  // namespace morv::spritefile
