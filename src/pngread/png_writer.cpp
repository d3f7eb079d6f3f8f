/*
 * Encodes palette indices as PNG bytes with libpng's simplified write API, in two passes over the
 * same image: the first only measures, the second writes into a buffer of that size. A failure in
 * either leaves the error set and the bytes empty.
 */
#include "pngread/png_writer.h"

#include "pngread/png_image_guard.h"

namespace morv::pngread {

PngEncoding encodeIndexedPng(const IndexedImage& source) {
    PngEncoding result;
    // libpng gets bare pointers without lengths, so the index count must match the sides exactly
    // or it would read past the vector. The signs are tested before the casts, which would make a
    // negative side huge.
    if (source.width <= 0 || source.height <= 0 || source.palette.empty() || source.palette.size() > 256 ||
        source.indices.size() != static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height)) {
        result.error = "the image to encode is malformed";
        return result;
    }
    ImageGuard image;
    image->width = static_cast<png_uint_32>(source.width);
    image->height = static_cast<png_uint_32>(source.height);
    image->format = PNG_FORMAT_RGBA_COLORMAP;
    image->colormap_entries = static_cast<png_uint_32>(source.palette.size());
    std::vector<std::uint8_t> colormap;
    colormap.reserve(source.palette.size() * 4);
    for (const Rgba& c : source.palette) {
        colormap.insert(colormap.end(), {c.r, c.g, c.b, c.a});
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(*image, size, 0, source.indices.data(), source.width, colormap.data())) {
        result.error = image->message;
        return result;
    }
    result.bytes.resize(size);
    if (!png_image_write_to_memory(&*image, result.bytes.data(), &size, 0, source.indices.data(), source.width,
                                   colormap.data())) {
        result.bytes.clear();
        result.error = image->message;
        return result;
    }
    // The write sets size to the bytes it really produced, so the buffer is cut to that.
    result.bytes.resize(size);
    return result;
}

}  // namespace morv::pngread
