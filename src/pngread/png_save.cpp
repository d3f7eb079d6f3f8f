/*
 * Recognises a PNG name and makes the PNG for it wholly in memory. The save data are encoded as a
 * sprite file, decoded again and then drawn, and a failure on the way returns with its error set
 * and no bytes.
 */
#include "pngread/png_save.h"

#include "pngread/sprite_picture.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace morv::pngread {

bool namesPng(std::string_view name) {
    constexpr std::string_view suffix = ".png";
    if (name.size() < suffix.size()) {
        return false;
    }
    // The length check above keeps this subtraction from wrapping below zero.
    const std::string_view end = name.substr(name.size() - suffix.size());
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        const char c = end[k];
        // Only A to Z are folded, without the locale, so ".PnG" matches in every environment.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != suffix[k]) {
            return false;
        }
    }
    return true;
}

PngEncoding savedPng(std::span<const std::uint8_t> data) {
    // Drawn from the file the save would have written, as topng draws it.
    PngEncoding failed;
    if (data.size() > spritefile::maxSpriteDataLength) {
        failed.error = "more data than a sprite file holds";
        return failed;
    }
    const auto file = spritefile::encodeSpriteFile(data);
    const spritefile::DecodeResult decoded = spritefile::decodeSpriteFile(file);
    if (!decoded.ok()) {
        failed.error = decoded.message;
        return failed;
    }
    return spritePng(spritefile::spritePixels(file, decoded.info));
}

}  // namespace morv::pngread
