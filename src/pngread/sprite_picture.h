// A sprite drawn as a PNG: what the companion tool's topng writes and what
// the editor saves under a name that ends in ".png".
#pragma once

#include "pngread/default_colours.h"
#include "pngread/png_writer.h"
#include "spritefile/sprite_pixels.h"

namespace morv::pngread {

// The picture in `palette`, each pixel `scale` by `scale`. When a pixel is
// missing (spritefile::missingPixel), a 17th, wholly transparent entry is
// added for it; otherwise the palette has exactly the 16 colours.
IndexedImage spriteImage(const spritefile::SpritePixels& sprite, int scale, const Palette& palette = defaultPalette());

// The PNG file of spriteImage.
PngEncoding spritePng(const spritefile::SpritePixels& sprite, int scale = 1, const Palette& palette = defaultPalette());

}  // namespace morv::pngread
