// Small sprite files laid out byte by byte by hand, and the files the tool
// must make of them, worked out by hand as well: the references the tool's
// record commands are held to.
#pragma once

#include <cstdint>
#include <vector>

namespace morv::spritetool::testing::reference {

using Bytes = std::vector<std::uint8_t>;

// 3 by 2, row 0 colours 0, 5, 9 and row 1 colours 9, 0, 5. 5 is planes 0
// and 2, 9 is planes 0 and 3; each row is four one-byte strips.
inline const Bytes heroRecord = {0x03, 0x00, 0x02, 0x00,   // 3 by 2
                                 0x60, 0x00, 0x40, 0x20,   // row 0: pixels 1 and 2 in plane 0, ...
                                 0xA0, 0x00, 0x20, 0x80};  // row 1
// As the editor saves it: 6 cells are fewer than the 12 bytes, so L = 12.
inline const Bytes heroFile = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x03, 0x00, 0x02, 0x00,
                               0x60, 0x00, 0x40, 0x20, 0xA0, 0x00, 0x20, 0x80};

// mask with colour 0 see-through: the mask is 15 at (0, 0) and (1, 1); the
// sprite keeps its cells (its colour-0 cells are 0 already).
inline const Bytes heroMaskedFile = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00,              // L = 24
                                     0x03, 0x00, 0x02, 0x00, 0x80, 0x80, 0x80, 0x80,        // mask row 0
                                     0x40, 0x40, 0x40, 0x40,                                // mask row 1
                                     0x03, 0x00, 0x02, 0x00, 0x60, 0x00, 0x40, 0x20,        // sprite row 0
                                     0xA0, 0x00, 0x20, 0x80};                               // sprite row 1
// mask with colour 9 see-through: the mask is 15 at (2, 0) and (0, 1), and
// the sprite has 0 there (row 0: 0, 5, 0; row 1: 0, 0, 5).
inline const Bytes heroMaskedNineFile = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00,
                                         0x03, 0x00, 0x02, 0x00, 0x20, 0x20, 0x20, 0x20,
                                         0x80, 0x80, 0x80, 0x80,
                                         0x03, 0x00, 0x02, 0x00, 0x40, 0x00, 0x40, 0x00,
                                         0x20, 0x00, 0x20, 0x00};

// Two records: 2 by 1 in colours 1, 2, then 1 by 1 in colour 15.
inline const Bytes twoByOneRecord = {0x02, 0x00, 0x01, 0x00, 0x80, 0x40, 0x00, 0x00};
inline const Bytes whiteDotRecord = {0x01, 0x00, 0x01, 0x00, 0x80, 0x80, 0x80, 0x80};
inline const Bytes twoRecordsFile = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x02, 0x00, 0x01, 0x00, 0x80,
                                     0x40, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x80, 0x80, 0x80, 0x80};
// 1 by 1 in colour 14 (planes 1, 2 and 3), as a record.
inline const Bytes yellowDotRecord = {0x01, 0x00, 0x01, 0x00, 0x00, 0x80, 0x80, 0x80};

// Each record alone, as the editor saves a sprite of its size: the record,
// 8 bytes, is longer than the 2 or 1 cells.
inline const Bytes twoByOneFile = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x02,
                                   0x00, 0x01, 0x00, 0x80, 0x40, 0x00, 0x00};
inline const Bytes whiteDotFile = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01,
                                   0x00, 0x01, 0x00, 0x80, 0x80, 0x80, 0x80};

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

inline Bytes header(std::size_t length) {
    return {0xFD, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(length & 0xFF),
            static_cast<std::uint8_t>(length >> 8)};
}

}  // namespace morv::spritetool::testing::reference
