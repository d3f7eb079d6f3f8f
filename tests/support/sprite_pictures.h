// Sprites written in a test as they look: rows of hex digits, one a cell,
// and the files and pixels they stand for, worked out here from the file
// layout rather than by the program's own writer.
#pragma once

#include <string>
#include <vector>

#include "spritefile/sprite_pixels.h"
#include "support/sprite_bytes.h"

namespace morv::testing {

using Picture = std::vector<std::string>;

inline int colourAt(const Picture& p, int c, int r) {
    return std::stoi(std::string(1, p[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]), nullptr, 16);
}
inline int widthOf(const Picture& p) { return static_cast<int>(p[0].size()); }
inline int heightOf(const Picture& p) { return static_cast<int>(p.size()); }

// The file a save of this one-frame sprite writes.
inline Bytes fileOf(const Picture& p) {
    return expectedSpriteFile(widthOf(p), heightOf(p), [&](int c, int r) { return colourAt(p, c, r); });
}

// The file of several frames of one size: their image records back to back
// after the header, nothing after the last.
inline Bytes framesFileOf(const std::vector<Picture>& frames) {
    Bytes data;
    for (const Picture& p : frames) {
        const Bytes one = fileOf(p);
        const std::size_t record = 4 + 4 * static_cast<std::size_t>((widthOf(p) + 7) / 8 * heightOf(p));
        for (std::size_t k = 0; k < record; ++k) {
            data.push_back(one[7 + k]);
        }
    }
    const std::uint8_t header[] = {0xFD,
                                   static_cast<std::uint8_t>(spritefile::savedSegment & 0xFF),
                                   static_cast<std::uint8_t>(spritefile::savedSegment >> 8),
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(data.size() & 0xFF),
                                   static_cast<std::uint8_t>(data.size() >> 8)};
    Bytes file(std::begin(header), std::end(header));
    for (const std::uint8_t b : data) {
        file.push_back(b);
    }
    return file;
}

inline spritefile::SpritePixels pixelsOf(const Picture& p) {
    spritefile::SpritePixels s;
    s.width = widthOf(p);
    s.height = heightOf(p);
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            s.attributes.push_back(static_cast<std::uint8_t>(colourAt(p, c, r)));
        }
    }
    return s;
}

}  // namespace morv::testing
