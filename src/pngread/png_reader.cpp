/*
 * Turns PNG bytes into a sprite in two stages: decodePng yields the picture within the sprite
 * limits, then pictureAttributes fits it to the palette. Reading from a path only adds the loading
 * of the file in front of that. A failure at any stage comes back as a result with its error set,
 * while changed colours still give a usable sprite and are told in the warning.
 */
#include "pngread/png_reader.h"

#include "pngread/picture_sprite.h"
#include "pngread/png_decode.h"
#include "spritefile/input_file.h"
#include "spritefile/sprite_pixels.h"
#include "spritefile/sprite_reader.h"

namespace morv::pngread {

namespace {

PngSpriteRead refused(std::string why) {
    PngSpriteRead result;
    result.error = std::move(why);
    return result;
}

}  // namespace

PngSpriteRead pngSprite(std::span<const std::uint8_t> bytes, const Palette& palette) {
    using spritefile::maxSpriteHeight;
    using spritefile::maxSpriteWidth;
    const DecodedPng png = decodePng(bytes, maxSpriteWidth, maxSpriteHeight);
    switch (png.error) {
    case PngError::none: break;
    case PngError::notPng: return refused("not a PNG file");
    case PngError::damaged: return refused("damaged PNG: " + png.message);
    case PngError::tooLarge:
        return refused("the picture is " + std::to_string(png.width) + " by " + std::to_string(png.height) +
                       " pixels; a sprite is at most " + spritefile::maxSpriteSize());
    }
    PictureAttributes picture = pictureAttributes(png, palette);
    if (!picture.ok()) {
        return refused(picture.error);
    }
    PngSpriteRead result;
    result.sprite = std::move(picture.sprite);
    if (!picture.changedColours.empty()) {
        std::string list;
        for (const auto& change : picture.changedColours) {
            // The list is empty only before the first change, so changes a and b join as "a, b"
            // with no separator at the front.
            list += (list.empty() ? "" : ", ") + change;
        }
        result.warning = "colours changed to the nearest " + colourKind(palette) + ": " + list;
    }
    return result;
}

PngSpriteRead readPngSprite(const std::string& path, const Palette& palette) {
    const spritefile::InputFile input = spritefile::readInputFile(path, maxPngFileSize);
    // Asked before ok(), so that an oversized file gets the message that names the size limit.
    if (input.tooLarge) {
        return refused("far too large for a PNG of at most " + spritefile::maxSpriteSize() + " pixels");
    }
    if (!input.ok()) {
        return refused(spritefile::cannotBeRead(input));
    }
    return pngSprite(input.bytes, palette);
}

}  // namespace morv::pngread
