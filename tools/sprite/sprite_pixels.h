// Between a sprite file's record and the pixels of a picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "png_codec.h"
#include "spritefile/sprite_file.h"

namespace morv::spritetool {

// Where a cut-short file has no pixel: a row is drawn only when all four of
// its plane strips are in the file.
inline constexpr std::uint8_t missingPixel = 16;

// The largest sprite the editor makes.
inline constexpr int maxSpriteWidth = 90;
inline constexpr int maxSpriteHeight = 49;

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> attributes;  // 0 to 15, or missingPixel; rows top first
    int missingRows = 0;
};

// The pixels of a file that decodeSpriteFile accepted.
SpritePixels spritePixels(std::span<const std::uint8_t> file, const spritefile::SpriteFileInfo& info);

// The picture in the default palette, each pixel `scale` by `scale`; missing
// pixels take a 17th, wholly transparent entry.
IndexedImage spriteImage(const SpritePixels& sprite, int scale);

struct PictureAttributes {
    std::string error;  // one line when the picture cannot be a sprite
    SpritePixels sprite;
    // For a small palette: the entries used that were not default colours,
    // as "#RRGGBB -> n (#RRGGBB)".
    std::vector<std::string> changedColours;

    bool ok() const { return error.empty(); }
};

// The attributes of a decoded PNG: every pixel opaque and a default colour,
// or, for a palette of at most 16 entries, each used entry taken to the
// nearest default colour.
PictureAttributes pictureAttributes(const DecodedPng& png);

}  // namespace morv::spritetool
