/*
 * Draws a sprite as an indexed image, repeating each cell scale times across and down, and passes
 * it to the PNG encoder. The attribute values are used directly as palette indices, so the palette
 * entries must stay in colour order, with the transparent one at index 16.
 */
#include "pngread/sprite_picture.h"

namespace morv::pngread {

IndexedImage spriteImage(const spritefile::SpritePixels& sprite, int scale, const Palette& palette) {
    IndexedImage image;
    // A scale of 0 gives an empty image: the loops below do not run, so nothing is divided by
    // zero, and encodeIndexedPng refuses the result.
    image.width = sprite.width * scale;
    image.height = sprite.height * scale;
    for (const Rgb& c : palette) {
        image.palette.push_back({c.r, c.g, c.b, 255});
    }
    if (sprite.missingPixels() > 0) {
        static_assert(spritefile::missingPixel == 16, "the transparent entry follows the 16 colours");
        image.palette.push_back({0, 0, 0, 0});
    }
    const auto scaledWidth = static_cast<std::size_t>(image.width);
    image.indices.resize(scaledWidth * static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        // The division must come first, to drop to a whole sprite row. With width 3 and scale 2, y
        // = 3 gives 3 / 2 * 3 = 3, the start of the second row; x = 5 then adds 2, for attribute
        // 5.
        const std::size_t row = y / static_cast<std::size_t>(scale) * static_cast<std::size_t>(sprite.width);
        for (std::size_t x = 0; x < scaledWidth; ++x) {
            image.indices[y * scaledWidth + x] = sprite.attributes[row + x / static_cast<std::size_t>(scale)];
        }
    }
    return image;
}

PngEncoding spritePng(const spritefile::SpritePixels& sprite, int scale, const Palette& palette) {
    return encodeIndexedPng(spriteImage(sprite, scale, palette));
}

}  // namespace morv::pngread
