// PNG files made and read in the tests with libpng directly, apart from the
// tool's own codec.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace morv::spritetool::testing {

struct Rgba8 {
    std::uint8_t r, g, b, a;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

inline png_image blankImage(int width, int height, png_uint_32 format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

// The PNG file libpng writes for `image` with the given samples (and colour
// map, for the colour-mapped formats).
inline std::vector<std::uint8_t> writtenPng(png_image image, const void* samples, const void* colourMap = nullptr) {
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, samples, 0, colourMap);
    std::vector<std::uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, samples, 0, colourMap);
    bytes.resize(size);
    return bytes;
}

// A true-colour RGBA PNG.
inline std::vector<std::uint8_t> rgbaPng(int width, int height, const std::vector<Rgba8>& pixels) {
    return writtenPng(blankImage(width, height, PNG_FORMAT_RGBA), pixels.data());
}

// A palette PNG of the given entries (RGBA each).
inline std::vector<std::uint8_t> palettePng(int width, int height, const std::vector<std::uint8_t>& indices,
                                            const std::vector<Rgba8>& palette) {
    png_image image = blankImage(width, height, PNG_FORMAT_RGBA_COLORMAP);
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    return writtenPng(image, indices.data(), palette.data());
}

// The PNG without its chunks of the given type (each chunk is length, type,
// data, CRC, so cutting whole chunks leaves a valid file).
inline std::vector<std::uint8_t> withoutChunk(const std::vector<std::uint8_t>& png, const char* type) {
    std::vector<std::uint8_t> out(png.begin(), png.begin() + 8);
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                                   (std::size_t{png[at + 2]} << 8) | png[at + 3];
        const std::size_t end = at + 12 + length;
        if (std::memcmp(&png[at + 4], type, 4) != 0) {
            out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                       png.begin() + static_cast<std::ptrdiff_t>(end));
        }
        at = end;
    }
    return out;
}

// A PNG of 16 bits a sample (format is PNG_FORMAT_LINEAR_Y, _RGB or
// _RGB_ALPHA) holding exactly `samples` and no gamma information, as scripts
// and some drawing programs write them: libpng's writer labels such output
// linear, and the labels are cut out again.
inline std::vector<std::uint8_t> sixteenBitPng(int width, int height, png_uint_32 format,
                                               const std::vector<png_uint_16>& samples) {
    const std::vector<std::uint8_t> bytes = writtenPng(blankImage(width, height, format), samples.data());
    return withoutChunk(withoutChunk(bytes, "gAMA"), "cHRM");
}

struct ReadPng {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool colourMapped = false;
    std::vector<Rgba8> pixels;
};

inline ReadPng readPng(const std::vector<std::uint8_t>& bytes) {
    ReadPng result;
    png_image image = blankImage(0, 0, 0);
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return result;
    }
    result.colourMapped = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    image.format = PNG_FORMAT_RGBA;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
    result.ok = png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) != 0;
    return result;
}

}  // namespace morv::spritetool::testing
