#include "spritefile/sprite_pixels.h"

#include "spritefile/image_record.h"

namespace morv::spritefile {

SpritePixels spritePixels(std::span<const std::uint8_t> file, const SpriteFileInfo& info) {
    SpritePixels sprite;
    sprite.width = info.width;
    sprite.height = info.height;
    sprite.missingRows = info.height - info.presentRows;
    sprite.attributes.assign(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height),
                             missingPixel);
    const auto data = spriteFileData(file);
    for (int j = 0; j < info.presentRows; ++j) {
        for (int i = 0; i < info.width; ++i) {
            sprite.attributes[static_cast<std::size_t>(j) * static_cast<std::size_t>(info.width) +
                              static_cast<std::size_t>(i)] = recordPixel(data, info.width, i, j);
        }
    }
    return sprite;
}

}  // namespace morv::spritefile
