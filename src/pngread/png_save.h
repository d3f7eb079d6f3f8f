// What a save writes for a name that ends in ".png", in any letter case: the
// sprite as a PNG, one pixel a cell in the default 16 colours, byte for byte
// what `morvantilux-sprite topng` writes for the sprite file of the same
// data. The save writes it through the safe writer, as it writes the sprite
// file for every other name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pngread/png_writer.h"

namespace morv::pngread {

bool namesPng(std::string_view name);

// The PNG of the sprite whose save data are `data` (the bytes a sprite file
// holds after its header, the image record first). Pure: it returns before
// anything is written, so that the writing stays with the caller.
PngEncoding savedPng(std::span<const std::uint8_t> data);

}  // namespace morv::pngread
