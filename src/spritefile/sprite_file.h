// The sprite file: a memory-image file holding the start of the capture
// buffer, that is an image record followed by zero bytes.
//
//   offset 0  marker  0xFD
//   offset 1  segment (16-bit little-endian), always savedSegment
//   offset 3  offset  (16-bit little-endian), always 0
//   offset 5  length  L (16-bit little-endian)
//   offset 7  L data bytes
//
// Encoding and decoding are pure; writing the file is safe_write.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spritefile/image_record.h"

namespace morv::spritefile {

inline constexpr std::uint8_t spriteFileMarker = 0xFD;
inline constexpr std::size_t spriteFileHeaderSize = 7;
inline constexpr std::size_t maxSpriteDataLength = 0xFFFF;

// Memory here has no segments. Loaders give their own array and offset 0 and
// ignore this word, so any constant serves; a fixed one keeps two saves of the
// same pixels byte for byte equal.
inline constexpr std::uint16_t savedSegment = 0x0000;

// The file for `data`: header and data. `data` holds at most
// maxSpriteDataLength bytes (the length word is 16 bits wide).
std::vector<std::uint8_t> encodeSpriteFile(std::span<const std::uint8_t> data);

// How many bytes of the capture buffer a save writes: the sprite's cell count
// (the 16-bit product of its size, as the length word always held), but never
// fewer than the whole record. Older editors wrote only the cell count, which
// cut off the bottom rows of narrow sprites; for every sprite whose cell count
// covers the record the file is the same as theirs.
std::size_t savedLength(int spriteWidth, int spriteHeight, std::size_t recordSize);

// The first `length` bytes of a word buffer, in the record's byte order.
std::vector<std::uint8_t> bufferBytes(std::span<const std::uint16_t> words, std::size_t length);

// The data a save writes for a width by height sprite whose pixel (i, j) has
// attribute pixelAt(i, j): the capture buffer after the capture (the record,
// then zeros), cut to savedLength.
template <typename PixelAt>
std::vector<std::uint8_t> savedData(int width, int height, PixelAt&& pixelAt) {
    const std::size_t recordSize = imageRecordSize(width, height);
    const std::size_t length = savedLength(width, height, recordSize);
    std::vector<std::uint16_t> buffer((length + 1) / 2 + 1, 0);
    writeImageRecord(buffer, width, height, pixelAt);
    return bufferBytes(buffer, length);
}

enum class DecodeError {
    none,
    shortHeader,          // fewer than 7 bytes
    wrongMarker,          // first byte is not 0xFD
    lengthMismatch,       // 7 + length word != file size
    recordHeaderMissing,  // fewer than 4 data bytes: no width and height
    badSize,              // width or height is 0 or negative
    sizeBeyondFile,       // the record is larger than any save of L bytes holds
};

// What a sprite file says about itself.
struct SpriteFileInfo {
    std::uint8_t marker = 0;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;  // L, the data bytes
    int width = 0;             // of the record, as stored (signed 16-bit)
    int height = 0;
    std::size_t recordSize = 0;  // S
    // Cut short: L < S, as older editors wrote narrow sprites. Rows
    // presentRows to height - 1 are then missing wholly or in part.
    bool whole = false;
    std::size_t missingBytes = 0;
    int presentRows = 0;
    // Whole: the L - S bytes that follow the record, and how many of them are
    // not zero (a save writes zeros there).
    std::size_t paddingBytes = 0;
    std::size_t nonZeroPaddingBytes = 0;
    // 16-bit words of an array that loads the data: ceil(L / 2).
    std::size_t arrayWords = 0;
};

struct DecodeResult {
    DecodeError error = DecodeError::none;
    std::string message;  // one line naming what is wrong, empty when fine
    SpriteFileInfo info;  // the header fields are filled as far as they were read

    bool ok() const { return error == DecodeError::none; }
};

// Checks a whole file. A cut-short record is accepted when a capture buffer of
// L + 1 words could have held it, which is how the older editors' files look;
// anything larger has sizes beyond the file.
DecodeResult decodeSpriteFile(std::span<const std::uint8_t> bytes);

// The data bytes of a file that decodeSpriteFile accepted.
inline std::span<const std::uint8_t> spriteFileData(std::span<const std::uint8_t> bytes) {
    return bytes.subspan(spriteFileHeaderSize);
}

}  // namespace morv::spritefile
