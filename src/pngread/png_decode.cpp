#include "pngread/png_decode.h"

#include "pngread/png_image_guard.h"

namespace morv::pngread {

bool hasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

DecodedPng decodePng(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                     std::size_t maxPaletteEntries) {
    DecodedPng result;
    if (!hasPngSignature(bytes)) {
        result.error = PngError::notPng;
        return result;
    }
    ImageGuard image;
    if (!png_image_begin_read_from_memory(&*image, bytes.data(), bytes.size())) {
        result.error = PngError::damaged;
        result.message = image->message;
        return result;
    }
    // Without gamma information libpng takes 16-bit samples as linear light
    // and re-encodes them, so 0xAAAA would come out as 0xD4 rather than 0xAA.
    // The samples are what the drawing program wrote, like those of 8 bits.
    image->flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    result.width = static_cast<int>(image->width);
    result.height = static_cast<int>(image->height);
    if (image->width > static_cast<png_uint_32>(maxWidth) || image->height > static_cast<png_uint_32>(maxHeight)) {
        result.error = PngError::tooLarge;
        return result;
    }
    const std::size_t count = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    result.indexed = (image->format & PNG_FORMAT_FLAG_COLORMAP) != 0 && image->colormap_entries > 0 &&
                     image->colormap_entries <= maxPaletteEntries;
    bool done = false;
    if (result.indexed) {
        image->format = PNG_FORMAT_RGBA_COLORMAP;
        std::vector<std::uint8_t> colormap(256 * 4);
        result.indices.resize(count);
        done = png_image_finish_read(&*image, nullptr, result.indices.data(), 0, colormap.data()) != 0;
        for (png_uint_32 k = 0; done && k < image->colormap_entries; ++k) {
            result.palette.push_back({colormap[4 * k], colormap[4 * k + 1], colormap[4 * k + 2], colormap[4 * k + 3]});
        }
    } else {
        image->format = PNG_FORMAT_RGBA;
        result.pixels.resize(count);
        done = png_image_finish_read(&*image, nullptr, result.pixels.data(), 0, nullptr) != 0;
    }
    if (!done) {
        result = DecodedPng{};
        result.error = PngError::damaged;
        result.message = image->message;
    }
    return result;
}

}  // namespace morv::pngread
