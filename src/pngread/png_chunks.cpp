/*
 * Steps from chunk to chunk by their length words, starting behind the signature. Each step makes
 * sure of the 8 bytes of length and type, then checks the type, then holds the length against what
 * is left, and only then takes the data, so no subspan reaches past the file. The first failure
 * ends the walk with its message. CRCs are stepped over, not compared.
 */
#include "pngread/png_chunks.h"

namespace morv::pngread {

namespace {

constexpr std::size_t signatureSize = 8;
constexpr std::size_t lengthAndType = 8;
constexpr std::size_t crcSize = 4;
constexpr std::uint32_t maxChunkLength = 0x7FFFFFFFU;  // a PNG length word has 31 bits
constexpr std::uint32_t headerLength = 13;

std::uint32_t bigEndian32(std::span<const std::uint8_t> b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "the IDAT chunk", or "a chunk" when the type is not four letters.
std::string chunkName(std::span<const std::uint8_t> type) {
    for (const std::uint8_t c : type) {
        if (!isLetter(c)) {
            return "a chunk";
        }
    }
    return "the " + std::string(type.begin(), type.end()) + " chunk";
}

std::string bytesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

ChunkScan scanPngChunks(std::span<const std::uint8_t> bytes) {
    ChunkScan scan;
    bool first = true;
    for (std::size_t at = signatureSize; at < bytes.size();) {
        const std::size_t left = bytes.size() - at;
        if (left < lengthAndType) {
            scan.error = "the file ends inside a chunk's length and type, " + bytesText(left) + " after the last chunk";
            return scan;
        }
        const std::uint32_t length = bigEndian32(bytes.subspan(at, 4));
        const auto type = bytes.subspan(at + 4, 4);
        const std::string name = chunkName(type);
        // The name doubles as the verdict: a valid type gives a text that begins with "the ", so
        // this wording has to stay the same as in chunkName.
        if (name == "a chunk") {
            scan.error = "a chunk at byte " + std::to_string(at) + " has no valid type";
            return scan;
        }
        // With this bound passed, adding crcSize below cannot wrap, even where size_t has 32 bits.
        if (length > maxChunkLength) {
            scan.error = name + " says it holds " + std::to_string(length) + " bytes, more than a PNG chunk can";
            return scan;
        }
        const std::size_t room = left - lengthAndType;
        if (std::size_t{length} + crcSize > room) {
            // The CRC's 4 bytes are not data: with room 12, a length of 9 needs 13 and the message
            // says 8 bytes are left. Below 4 the subtraction would wrap, hence the 0.
            scan.error = name + " says it holds " + bytesText(length) + ", but the file has only " +
                         bytesText(room > crcSize ? room - crcSize : 0) + " left for it";
            return scan;
        }
        const auto data = bytes.subspan(at + lengthAndType, length);
        const std::string_view typeText(reinterpret_cast<const char*>(type.data()), type.size());
        if (first) {
            if (typeText != "IHDR" || length != headerLength) {
                scan.error = "it begins with " + name + (typeText == "IHDR" ? " of the wrong size" : "") +
                             ", not the 13-byte IHDR";
                return scan;
            }
            scan.hasHeader = true;
            scan.width = bigEndian32(data.subspan(0, 4));
            scan.height = bigEndian32(data.subspan(4, 4));
            first = false;
        }
        // Tested after the bounds, so IEND itself has to fit in the file too.
        if (typeText == "IEND") {
            break;
        }
        // Lands at most on bytes.size(): from 8, an IHDR leads to 8 + 8 + 13 + 4 = 33.
        at += lengthAndType + length + crcSize;
    }
    if (first) {
        scan.error = "it holds no chunks after the signature";
    }
    return scan;
}

}  // namespace morv::pngread
