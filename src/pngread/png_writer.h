// Writing a colour-mapped PNG in memory; reading is png_decode.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pngread/png_decode.h"

namespace morv::pngread {

// An image of palette indices, one byte a pixel, rows top first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<Rgba> palette;  // at most 256 entries
};

struct PngEncoding {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty when fine
};

// A colour-mapped PNG (PLTE, with tRNS when an entry is not opaque).
PngEncoding encodeIndexedPng(const IndexedImage& image);

}  // namespace morv::pngread
