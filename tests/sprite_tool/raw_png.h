// PNG files put together chunk by chunk, for shapes that no encoder writes:
// any colour type and bit depth with raw samples, gamma chunks, and chunks
// whose length words lie.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morv::spritetool::testing {

inline void putWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

// One chunk; `claimed` replaces the true length in the length word.
inline void putChunk(std::vector<std::uint8_t>& out, const std::string& type, const std::vector<std::uint8_t>& data,
                     std::uint32_t claimed) {
    putWord(out, claimed);
    std::vector<std::uint8_t> typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putWord(out, static_cast<std::uint32_t>(::crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

inline void putChunk(std::vector<std::uint8_t>& out, const std::string& type, const std::vector<std::uint8_t>& data) {
    putChunk(out, type, data, static_cast<std::uint32_t>(data.size()));
}

inline std::vector<std::uint8_t> pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

inline std::vector<std::uint8_t> headerData(std::uint32_t w, std::uint32_t h, int depth, int colourType) {
    std::vector<std::uint8_t> d;
    putWord(d, w);
    putWord(d, h);
    d.insert(d.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    return d;
}

// The zlib stream of the rows, each given as its filter byte 0 and samples.
inline std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

}  // namespace morv::spritetool::testing
