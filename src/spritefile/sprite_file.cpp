#include "spritefile/sprite_file.h"

#include <algorithm>
#include <string>

namespace morv::spritefile {

namespace {

void putWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t k) {
    return static_cast<std::uint16_t>(bytes[k] | (bytes[k + 1] << 8));
}

DecodeResult failure(DecodeResult result, DecodeError error, std::string message) {
    result.error = error;
    result.message = std::move(message);
    return result;
}

// "1 byte", "2 bytes".
std::string countOf(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<std::uint8_t> encodeSpriteFile(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    out.reserve(spriteFileHeaderSize + data.size());
    out.push_back(spriteFileMarker);
    putWord(out, savedSegment);
    putWord(out, 0);
    putWord(out, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::size_t savedLength(int spriteWidth, int spriteHeight, std::size_t recordSize) {
    // The cell count is the 16-bit product the editor keeps; a negative one
    // never gets a capture buffer, so it cannot ask for bytes.
    const auto cells = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(spriteWidth) * static_cast<std::uint32_t>(spriteHeight)));
    const std::size_t cellBytes = cells > 0 ? static_cast<std::size_t>(cells) : 0;
    return std::max(cellBytes, recordSize);
}

std::vector<std::uint8_t> bufferBytes(std::span<const std::uint16_t> words, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t k = 0; k < length; ++k) {
        bytes[k] = byteAt(words, k);
    }
    return bytes;
}

DecodeResult decodeSpriteFile(std::span<const std::uint8_t> bytes) {
    DecodeResult result;
    SpriteFileInfo& info = result.info;
    if (bytes.size() < spriteFileHeaderSize) {
        return failure(
            std::move(result), DecodeError::shortHeader,
            "the file has " + countOf(bytes.size(), "byte", "bytes") + ", fewer than the 7 of a sprite file's header");
    }
    info.marker = bytes[0];
    info.segment = wordAt(bytes, 1);
    info.offset = wordAt(bytes, 3);
    info.length = wordAt(bytes, 5);
    if (info.marker != spriteFileMarker) {
        static constexpr char hex[] = "0123456789ABCDEF";
        return failure(std::move(result), DecodeError::wrongMarker,
                       std::string("the first byte is 0x") + hex[info.marker >> 4] + hex[info.marker & 0xF] +
                           ", not the sprite file marker 0xFD");
    }
    const std::size_t dataSize = bytes.size() - spriteFileHeaderSize;
    if (dataSize != info.length) {
        return failure(std::move(result), DecodeError::lengthMismatch,
                       "the length word says " + countOf(info.length, "data byte", "data bytes") +
                           " but the file holds " + std::to_string(dataSize));
    }
    info.arrayWords = (dataSize + 1) / 2;
    if (dataSize < 4) {
        return failure(
            std::move(result), DecodeError::recordHeaderMissing,
            "the data has " + countOf(dataSize, "byte", "bytes") + ", too few for the image's width and height words");
    }
    const auto data = spriteFileData(bytes);
    info.width = static_cast<std::int16_t>(wordAt(data, 0));
    info.height = static_cast<std::int16_t>(wordAt(data, 2));
    if (info.width <= 0 || info.height <= 0) {
        return failure(std::move(result), DecodeError::badSize,
                       "the image is " + std::to_string(info.width) + " by " + std::to_string(info.height) +
                           " pixels; both sizes must be at least 1");
    }
    info.recordSize = imageRecordSize(info.width, info.height);
    // A save captures into a buffer of L + 1 words, so no editor ever wrote a
    // record larger than that.
    if (info.recordSize > 2 * (dataSize + 1)) {
        return failure(std::move(result), DecodeError::sizeBeyondFile,
                       "the image of " + std::to_string(info.width) + " by " + std::to_string(info.height) +
                           " pixels needs " + std::to_string(info.recordSize) + " bytes, more than a file of " +
                           countOf(dataSize, "data byte", "data bytes") + " holds, even cut short");
    }
    const std::size_t rowBytes = 4 * stripBytes(info.width);
    info.whole = dataSize >= info.recordSize;
    if (info.whole) {
        info.presentRows = info.height;
        info.paddingBytes = dataSize - info.recordSize;
        info.nonZeroPaddingBytes =
            static_cast<std::size_t>(std::count_if(data.begin() + static_cast<std::ptrdiff_t>(info.recordSize),
                                                   data.end(), [](std::uint8_t b) { return b != 0; }));
    } else {
        info.missingBytes = info.recordSize - dataSize;
        info.presentRows = static_cast<int>((dataSize - 4) / rowBytes);
    }
    return result;
}

}  // namespace morv::spritefile
