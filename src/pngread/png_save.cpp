#include "pngread/png_save.h"

#include <cerrno>

#include "pngread/sprite_picture.h"
#include "spritefile/safe_write.h"
#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace morv::pngread {

bool namesPng(std::string_view name) {
    constexpr std::string_view suffix = ".png";
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - suffix.size());
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        const char c = end[k];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != suffix[k]) {
            return false;
        }
    }
    return true;
}

spritefile::WriteResult writeSavedSprite(spritefile::FileSystem& fs, std::string_view name,
                                         std::span<const std::uint8_t> data) {
    if (!namesPng(name) || data.size() > spritefile::maxSpriteDataLength) {
        return spritefile::writeSpriteFile(fs, name, data);  // which refuses data too long for a file
    }
    // The picture is drawn from the file the save would have written, as
    // topng draws it from that file.
    const auto file = spritefile::encodeSpriteFile(data);
    const spritefile::DecodeResult decoded = spritefile::decodeSpriteFile(file);
    if (!decoded.ok()) {
        return {.error = spritefile::FileError::pathFileAccess, .systemError = EINVAL};
    }
    const PngEncoding png = spritePng(spritefile::spritePixels(file, decoded.info));
    if (!png.error.empty()) {
        return {.error = spritefile::FileError::pathFileAccess, .systemError = ENOMEM};
    }
    return spritefile::writeFileSafely(fs, name, png.bytes);
}

}  // namespace morv::pngread
