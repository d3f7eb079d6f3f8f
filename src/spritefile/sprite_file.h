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
    // The first record is larger than the data, and the file is not one an
    // older editor cut short (its length word the cell count).
    sizeBeyondFile,
    laterRecordBeyondFile,  // a record after the first runs past the data
};

// Where one image record lies in the data.
struct RecordPlace {
    std::size_t offset = 0;  // from the first data byte; always even
    int width = 0;
    int height = 0;
    std::size_t size = 0;  // imageRecordSize(width, height)

    // The index of the 16-bit word it starts at in an array that holds the
    // data: what a PUT of that array element names.
    std::size_t wordIndex() const { return offset / 2; }
};

// What a sprite file says about itself.
//
// The data are image records back to back, each starting on a word (a
// record's size is always a multiple of 4); what follows the last record is
// padding, which a save writes as zeros: a single sprite's file runs to its
// cell count. A record is read where the next two words are both positive
// sizes; two words that are not end the records.
struct SpriteFileInfo {
    std::uint8_t marker = 0;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;          // L, the data bytes
    std::vector<RecordPlace> records;  // in the file's order; at least one once decoded
    // Of the first record, as stored (signed 16-bit).
    int width = 0;
    int height = 0;
    std::size_t recordSize = 0;  // S of the first record
    // Cut short: a file of one record, L < S, whose length word is the
    // sprite's cell count, as older editors wrote narrow sprites; the pixels
    // whose four plane bits are not all in the file are missing.
    bool whole = false;
    std::size_t missingBytes = 0;
    int presentRows = 0;            // rows wholly in the file
    std::size_t missingPixels = 0;  // the last ones, row by row
    // The bytes after the last record, and how many of them are not zero.
    std::size_t paddingBytes = 0;
    std::size_t nonZeroPaddingBytes = 0;
    // 16-bit words of an array that loads the data: ceil(L / 2).
    std::size_t arrayWords = 0;

    // Whether every record has the first one's width and height.
    bool sameSizes() const;
};

struct DecodeResult {
    DecodeError error = DecodeError::none;
    std::string message;  // one line naming what is wrong, empty when fine
    SpriteFileInfo info;  // the header fields are filled as far as they were read

    bool ok() const { return error == DecodeError::none; }
};

// Checks a whole file and finds its records.
DecodeResult decodeSpriteFile(std::span<const std::uint8_t> bytes);

// The data bytes of a file that decodeSpriteFile accepted.
inline std::span<const std::uint8_t> spriteFileData(std::span<const std::uint8_t> bytes) {
    return bytes.subspan(spriteFileHeaderSize);
}

}  // namespace morv::spritefile
