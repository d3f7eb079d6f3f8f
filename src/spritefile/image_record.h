// The image record: a rectangle of 16-colour pixels as four bit planes.
//
//   offset 0  width  (16-bit little-endian)
//   offset 2  height (16-bit little-endian)
//   offset 4  height rows, top first; each row is four plane strips
//             (plane 0, 1, 2, 3) of ceil(width / 8) bytes; bit 7 of a strip
//             byte is the leftmost of its 8 pixels, unused bits are 0.
//
// Plane p holds bit p of each pixel's attribute. The record lives at the start
// of a buffer of 16-bit words; byte k of the record is the low byte of word
// k / 2 when k is even and its high byte when k is odd, whatever the host's
// byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace morv::spritefile {

// Bytes of one plane strip of a row.
constexpr std::size_t stripBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

// S = 4 + 4 * ceil(w/8) * h.
constexpr std::size_t imageRecordSize(int width, int height) {
    return 4 + 4 * stripBytes(width) * static_cast<std::size_t>(height);
}

// Byte access to a word buffer in the record's little-endian order.
inline std::uint8_t byteAt(std::span<const std::uint16_t> words, std::size_t k) {
    const std::uint16_t w = words[k / 2];
    return static_cast<std::uint8_t>(k % 2 == 0 ? w & 0xFF : w >> 8);
}

inline void setByteAt(std::span<std::uint16_t> words, std::size_t k, std::uint8_t value) {
    std::uint16_t& w = words[k / 2];
    w = k % 2 == 0 ? static_cast<std::uint16_t>((w & 0xFF00) | value)
                   : static_cast<std::uint16_t>((w & 0x00FF) | (value << 8));
}

// Writes the record of a width by height image at the start of `words`, which
// must hold at least imageRecordSize(width, height) bytes. `pixelAt(i, j)`
// gives the attribute (only its low 4 bits count) of image pixel (i, j).
template <typename PixelAt>
void writeImageRecord(std::span<std::uint16_t> words, int width, int height, PixelAt&& pixelAt) {
    setByteAt(words, 0, static_cast<std::uint8_t>(width & 0xFF));
    setByteAt(words, 1, static_cast<std::uint8_t>((width >> 8) & 0xFF));
    setByteAt(words, 2, static_cast<std::uint8_t>(height & 0xFF));
    setByteAt(words, 3, static_cast<std::uint8_t>((height >> 8) & 0xFF));
    const std::size_t strip = stripBytes(width);
    std::size_t k = 4;
    for (int j = 0; j < height; ++j) {
        for (int plane = 0; plane < 4; ++plane) {
            for (std::size_t b = 0; b < strip; ++b) {
                std::uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int i = static_cast<int>(b * 8) + bit;
                    if (i < width && ((pixelAt(i, j) >> plane) & 1) != 0) {
                        byte = static_cast<std::uint8_t>(byte | (0x80 >> bit));
                    }
                }
                setByteAt(words, k++, byte);
            }
        }
    }
}

// The width and height words at the start of a record.
inline int recordWidth(std::span<const std::uint16_t> words) { return static_cast<std::int16_t>(words[0]); }
inline int recordHeight(std::span<const std::uint16_t> words) { return static_cast<std::int16_t>(words[1]); }

// The attribute of pixel (i, j) of a record of the given width held in `bytes`
// (the record's bytes, from offset 0).
inline std::uint8_t recordPixel(std::span<const std::uint8_t> bytes, int width, int i, int j) {
    const std::size_t strip = stripBytes(width);
    const std::size_t row = 4 + static_cast<std::size_t>(j) * 4 * strip;
    const std::size_t byteIndex = static_cast<std::size_t>(i) / 8;
    const int mask = 0x80 >> (i % 8);
    std::uint8_t attribute = 0;
    for (int plane = 0; plane < 4; ++plane) {
        if ((bytes[row + static_cast<std::size_t>(plane) * strip + byteIndex] & mask) != 0) {
            attribute = static_cast<std::uint8_t>(attribute | (1 << plane));
        }
    }
    return attribute;
}

}  // namespace morv::spritefile
