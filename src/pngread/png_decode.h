// Reading a PNG in memory through libpng's simplified API, which reports
// errors in the image structure rather than by longjmp, so no C++ frame is
// ever skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morv::pngread {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

static_assert(sizeof(Rgba) == 4, "libpng reads RGBA pixels straight into Rgba");

enum class PngError { none, notPng, damaged, tooLarge };

struct DecodedPng {
    PngError error = PngError::none;
    std::string message;  // libpng's words for a damaged file
    int width = 0;        // known from the header on, also when too large
    int height = 0;
    // A palette file of at most 16 entries comes as indices and its palette;
    // any other file as RGBA pixels.
    bool indexed = false;
    std::vector<std::uint8_t> indices;
    std::vector<Rgba> palette;
    std::vector<Rgba> pixels;

    bool ok() const { return error == PngError::none; }
};

// Whether the bytes begin with the PNG signature.
bool hasPngSignature(std::span<const std::uint8_t> bytes);

// Reads a PNG whose size is within the limits; a larger one is refused
// before its pixels are decoded.
DecodedPng decodePng(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                     std::size_t maxPaletteEntries = 16);

}  // namespace morv::pngread
