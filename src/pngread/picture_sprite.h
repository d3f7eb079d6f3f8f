// The sprite a decoded PNG stands for.
#pragma once

#include <string>
#include <vector>

#include "pngread/png_decode.h"
#include "spritefile/sprite_pixels.h"

namespace morv::pngread {

struct PictureAttributes {
    std::string error;  // one line when the picture cannot be a sprite
    spritefile::SpritePixels sprite;
    // For a small palette: the entries used that were not default colours,
    // as "#RRGGBB -> n (#RRGGBB)".
    std::vector<std::string> changedColours;

    bool ok() const { return error.empty(); }
};

// The attributes of a decoded PNG: every pixel opaque and a default colour,
// or, for a palette of at most 16 entries, each used entry taken to the
// nearest default colour.
PictureAttributes pictureAttributes(const DecodedPng& png);

}  // namespace morv::pngread
