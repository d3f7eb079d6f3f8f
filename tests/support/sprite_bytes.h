// Files as bytes for the end-to-end tests, and the sprite file a save of
// given pixels must write, worked out here from the file layout rather than
// by the program's own writer: marker, segment, offset, length, then the
// planar image record followed by zeros up to width * height bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "spritefile/sprite_file.h"

namespace morv::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `colour(column, row)` gives each cell's attribute.
inline Bytes expectedSpriteFile(int w, int h, const std::function<int(int, int)>& colour) {
    const int strip = (w + 7) / 8;
    Bytes data{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(h),
               static_cast<std::uint8_t>(h >> 8)};
    for (int r = 0; r < h; ++r) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int k = 0; k < strip; ++k) {
                int byte = 0;
                for (int bit = 0; bit < 8 && 8 * k + bit < w; ++bit) {
                    if ((colour(8 * k + bit, r) >> plane & 1) != 0) {
                        byte |= 0x80 >> bit;
                    }
                }
                data.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    }
    data.resize(std::max(data.size(), static_cast<std::size_t>(w * h)), 0);
    const auto length = static_cast<std::uint16_t>(data.size());
    Bytes file(7 + data.size(), 0);
    file[0] = 0xFD;
    file[1] = static_cast<std::uint8_t>(spritefile::savedSegment & 0xFF);
    file[2] = static_cast<std::uint8_t>(spritefile::savedSegment >> 8);
    file[5] = static_cast<std::uint8_t>(length & 0xFF);
    file[6] = static_cast<std::uint8_t>(length >> 8);
    std::copy(data.begin(), data.end(), file.begin() + 7);
    return file;
}

}  // namespace morv::testing
