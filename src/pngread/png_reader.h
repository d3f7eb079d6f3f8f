// Reading a PNG from disk as a sprite: the one reader that the companion
// tool's frompng and the editor share.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pngread/default_colours.h"
#include "spritefile/sprite_pixels.h"

namespace morv::pngread {

struct PngSpriteRead {
    spritefile::SpritePixels sprite;
    std::string error;    // one line that says why, empty when the picture is a sprite
    std::string warning;  // the colours taken to the nearest default colour, or empty

    bool ok() const { return error.empty(); }
};

// The largest PNG file read at all: far beyond any of 90 by 49 pixels with
// its metadata, yet small enough that the file, held once, and its decoding
// stay well within 64 MB.
inline constexpr std::size_t maxPngFileSize = std::size_t{16} << 20;

// Its colours are matched to `palette`.
PngSpriteRead readPngSprite(const std::string& path, const Palette& palette = defaultPalette());
// The same on a file already read.
PngSpriteRead pngSprite(std::span<const std::uint8_t> bytes, const Palette& palette = defaultPalette());

}  // namespace morv::pngread
