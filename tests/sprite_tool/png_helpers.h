// PNG files made and read in the tests with libpng directly, apart from the
// tool's own codec.
#pragma once

#include <png.h>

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

// A true-colour RGBA PNG.
inline std::vector<std::uint8_t> rgbaPng(int width, int height, const std::vector<Rgba8>& pixels) {
    png_image image = blankImage(width, height, PNG_FORMAT_RGBA);
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// A palette PNG of the given entries (RGBA each).
inline std::vector<std::uint8_t> palettePng(int width, int height, const std::vector<std::uint8_t>& indices,
                                            const std::vector<Rgba8>& palette) {
    png_image image = blankImage(width, height, PNG_FORMAT_RGBA_COLORMAP);
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, indices.data(), 0, palette.data());
    std::vector<std::uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), 0, palette.data());
    bytes.resize(size);
    return bytes;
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
