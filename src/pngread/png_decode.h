// Reading a PNG in memory through libpng's full API, whose limits bound the
// memory any file can make it take; its longjmp never crosses a C++ frame
// with something to destroy.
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
    std::string message;  // what is wrong with a damaged file, in libpng's words or ours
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
// before its pixels are decoded. A chunk whose length runs past the end of
// the file is an error before libpng reads it, and libpng skips the chunks
// that do not bear on the pixels, so no file takes more memory than its own
// size and its pixels need.
DecodedPng decodePng(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                     std::size_t maxPaletteEntries = 16);

}  // namespace morv::pngread
