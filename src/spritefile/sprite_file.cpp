/*
 * Converts between a save's data bytes and the bytes of a sprite file, all in memory. On the way
 * out savedLength sets how much to keep, bufferBytes flattens the word buffer to that length, and
 * encodeSpriteFile puts the header in front. On the way in decodeSpriteFile checks the header,
 * then walks the records and fills a SpriteFileInfo, stopping at the first error. Offsets in that
 * info count from the first data byte, not from the start of the file.
 */
#include "spritefile/sprite_file.h"

#include <algorithm>
#include <string>

namespace morv::spritefile {

namespace {

// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12.
void putWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Reads bytes k and k + 1 unchecked, so callers must have tested the size first.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t k) {
    return static_cast<std::uint16_t>(bytes[k] | (bytes[k + 1] << 8));
}

// Takes the partly filled result over, so the caller still gets the header fields read before the
// error.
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
    // The cast keeps the low 16 bits, hence the limit on `data`: 65536 bytes would store length 0,
    // which decodeSpriteFile rejects as lengthMismatch.
    putWord(out, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::size_t savedLength(int spriteWidth, int spriteHeight, std::size_t recordSize) {
    // The cell count is the 16-bit product the editor keeps; a negative one
    // never gets a capture buffer, so it cannot ask for bytes.
    const auto cells = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(spriteWidth) * static_cast<std::uint32_t>(spriteHeight)));
    // For 3 by 10 pixels there are 30 cells but the record takes 44 bytes, so 44 are saved; for 8
    // by 5 the 40 cells win over a 24-byte record and the rest is padding.
    const std::size_t cellBytes = cells > 0 ? static_cast<std::size_t>(cells) : 0;
    return std::max(cellBytes, recordSize);
}

// `words` must cover `length` bytes: 5 bytes need 3 words, the last one used by half.
std::vector<std::uint8_t> bufferBytes(std::span<const std::uint16_t> words, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t k = 0; k < length; ++k) {
        bytes[k] = byteAt(words, k);
    }
    return bytes;
}

// True also for an empty list, as after a decode that failed before the first record.
bool SpriteFileInfo::sameSizes() const {
    return std::all_of(records.begin(), records.end(),
                       [&](const RecordPlace& r) { return r.width == width && r.height == height; });
}

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + " by " + std::to_string(height); }

// Older editors wrote as many data bytes as the sprite has cells, and their
// capture needed a buffer of L + 1 words to hold the record: such a file is
// cut short but was saved so. Any other record longer than its data is damage.
bool cutShortByAnOlderEditor(int width, int height, std::size_t length, std::size_t recordSize) {
    // A 3 by 10 file of 30 bytes passes, since its 44-byte record fits the 62 bytes of 31 words. A
    // 1 by 49 file of 49 bytes fails: its record needs 200 bytes and the buffer had only 100.
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return cells == length && recordSize <= 2 * (length + 1);
}

}  // namespace

// The order of the checks matters: each makes the reads and subtractions after it valid, so a new
// check belongs after the ones it relies on.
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
    // Cannot wrap below zero, as files shorter than the header have already been turned away.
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
    // The signed cast makes a word such as 0xFFFF read as -1, so it is refused as a bad size
    // rather than taken as 65535.
    info.width = static_cast<std::int16_t>(wordAt(data, 0));
    info.height = static_cast<std::int16_t>(wordAt(data, 2));
    if (info.width <= 0 || info.height <= 0) {
        return failure(std::move(result), DecodeError::badSize,
                       "the image is " + sizeText(info.width, info.height) + " pixels; both sizes must be at least 1");
    }
    info.recordSize = imageRecordSize(info.width, info.height);
    // Recorded before the length test, so a cut-short file also has its one record for the pixel
    // readers.
    info.records.push_back({0, info.width, info.height, info.recordSize});

    if (info.recordSize > dataSize) {
        if (!cutShortByAnOlderEditor(info.width, info.height, dataSize, info.recordSize)) {
            return failure(std::move(result), DecodeError::sizeBeyondFile,
                           "damaged: the image of " + sizeText(info.width, info.height) + " pixels needs " +
                               countOf(info.recordSize, "data byte", "data bytes") + ", but the file holds " +
                               std::to_string(dataSize));
        }
        info.whole = false;
        info.missingBytes = info.recordSize - dataSize;
        const std::size_t strip = stripBytes(info.width);
        // Each row takes four strips after the 4 size bytes. For 3 by 10 in 30 data bytes, 26 / 4
        // gives 6 whole rows.
        info.presentRows = static_cast<int>((dataSize - 4) / (4 * strip));
        // Plane 3 comes last in a row: a pixel is whole when its byte is there.
        for (int j = info.presentRows; j < info.height; ++j) {
            // In that file row 6 has its plane 3 byte at 4 + 27 = 31, past the end, so its 3
            // pixels are missing, as are those of rows 7 to 9: 12 in all.
            const std::size_t planeThree = 4 + (static_cast<std::size_t>(j) * 4 + 3) * strip;
            const std::size_t there = planeThree < dataSize ? 8 * (dataSize - planeThree) : 0;
            const auto width = static_cast<std::size_t>(info.width);
            // The last strip byte may have spare bits beyond the width; the min keeps them from
            // counting as pixels and the subtraction from wrapping.
            info.missingPixels += width - std::min(there, width);
        }
        return result;
    }

    info.whole = true;
    info.presentRows = info.height;
    std::size_t end = info.recordSize;
    // `end` never passes dataSize, so the difference is safe to take unsigned; fewer than 4 bytes
    // left cannot hold two size words and count as padding.
    while (dataSize - end >= 4) {
        const int width = static_cast<std::int16_t>(wordAt(data, end));
        const int height = static_cast<std::int16_t>(wordAt(data, end + 2));
        if (width <= 0 || height <= 0) {
            break;  // padding
        }
        const std::size_t size = imageRecordSize(width, height);
        if (size > dataSize - end) {
            return failure(std::move(result), DecodeError::laterRecordBeyondFile,
                           "damaged: record " + std::to_string(info.records.size()) + ", at word " +
                               std::to_string(end / 2) + ", is " + sizeText(width, height) + " pixels and needs " +
                               countOf(size, "byte", "bytes") + ", but the file has " + std::to_string(dataSize - end) +
                               " after its start");
        }
        info.records.push_back({end, width, height, size});
        end += size;
    }
    info.paddingBytes = dataSize - end;
    // Non-zero padding is only counted, not an error; the caller decides what to make of it.
    info.nonZeroPaddingBytes = static_cast<std::size_t>(std::count_if(
        data.begin() + static_cast<std::ptrdiff_t>(end), data.end(), [](std::uint8_t b) { return b != 0; }));
    return result;
}

}  // namespace morv::spritefile
