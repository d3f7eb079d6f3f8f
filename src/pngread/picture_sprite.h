// The sprite a decoded PNG stands for.
#pragma once

#include <string>
#include <vector>

#include "pngread/default_colours.h"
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

// The attributes of a decoded PNG: every pixel opaque and one of the
// palette's colours, or, for a PNG palette of at most 16 entries, each used
// entry taken to the nearest of them.
PictureAttributes pictureAttributes(const DecodedPng& png, const Palette& palette = defaultPalette());

// How messages name the colours of `palette`: "default colour" or "palette
// colour", with "s" added for several.
std::string colourKind(const Palette& palette);

}  // namespace morv::pngread
