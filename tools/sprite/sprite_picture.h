// A sprite's pixels as a picture to write as PNG.
#pragma once

#include "png_codec.h"
#include "spritefile/sprite_pixels.h"

namespace morv::spritetool {

// The picture in the default palette, each pixel `scale` by `scale`; missing
// pixels take a 17th, wholly transparent entry.
IndexedImage spriteImage(const spritefile::SpritePixels& sprite, int scale);

}  // namespace morv::spritetool
