// What a save writes, chosen by the name the user gave: a name that ends in
// ".png", in any letter case, gets the sprite as a PNG (one pixel a cell in
// the default 16 colours, byte for byte what `morvantilux-sprite topng`
// writes for the sprite file); every other name the sprite file. Both go
// through the safe writer, so either kind replaces a file wholly or not at
// all.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "spritefile/file_error.h"
#include "spritefile/file_system.h"

namespace morv::pngread {

bool namesPng(std::string_view name);

// `data` are the save's data bytes, the image record first, as
// spritefile::writeSpriteFile takes them.
spritefile::WriteResult writeSavedSprite(spritefile::FileSystem& fs, std::string_view name,
                                         std::span<const std::uint8_t> data);

}  // namespace morv::pngread
