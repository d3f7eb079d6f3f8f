// Rows of cells looked at eight a step: a cell is a byte, so eight of them
// are one machine word, the first in memory its lowest byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace morv::editor::cell_rows {

static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t eachByte(std::uint8_t value) { return 0x0101010101010101u * value; }

inline std::uint64_t eightAt(const std::uint8_t* cells) {
    std::uint64_t word = 0;
    std::memcpy(&word, cells, 8);
    return word;
}

// Bit 8i set for each byte i of `word` that is not 0.
constexpr std::uint64_t nonZeroBytes(std::uint64_t word) {
    word |= word >> 4;
    word |= word >> 2;
    word |= word >> 1;
    return word & eachByte(1);
}

// The first cell from `from` on, before `to`, where the rows `a` and `b`
// differ, or `to`.
inline int firstDifferent(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    for (; from + 8 <= to; from += 8) {
        if (const std::uint64_t other = eightAt(a + from) ^ eightAt(b + from); other != 0) {
            return from + std::countr_zero(other) / 8;
        }
    }
    while (from < to && a[from] == b[from]) {
        ++from;
    }
    return from;
}

// The last of the cells from `from` to before `to` where the rows `a` and
// `b` differ, or from - 1.
inline int lastDifferent(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    for (; to - 8 >= from; to -= 8) {
        if (const std::uint64_t other = eightAt(a + to - 8) ^ eightAt(b + to - 8); other != 0) {
            return to - 8 + (63 - std::countl_zero(other)) / 8;
        }
    }
    while (to > from && a[to - 1] == b[to - 1]) {
        --to;
    }
    return to - 1;
}

// The first cell from `from` on, before `to`, that is not `colour`, or `to`.
inline int firstNotOf(const std::uint8_t* cells, int from, int to, std::uint8_t colour) {
    for (; from + 8 <= to; from += 8) {
        if (const std::uint64_t other = eightAt(cells + from) ^ eachByte(colour); other != 0) {
            return from + std::countr_zero(other) / 8;
        }
    }
    while (from < to && cells[from] == colour) {
        ++from;
    }
    return from;
}

// The last of the cells from `from` to before `to` that is not `colour`, or
// from - 1.
inline int lastNotOf(const std::uint8_t* cells, int from, int to, std::uint8_t colour) {
    for (; to - 8 >= from; to -= 8) {
        if (const std::uint64_t other = eightAt(cells + to - 8) ^ eachByte(colour); other != 0) {
            return to - 8 + (63 - std::countl_zero(other)) / 8;
        }
    }
    while (to > from && cells[to - 1] == colour) {
        --to;
    }
    return to - 1;
}

// The first cell from `from` on, before `to`, that `wanted` does not give
// `colour` or that `shown` shows in it already, or `to`: where a run of cells
// changing to `colour` ends.
inline int endOfChange(const std::uint8_t* wanted, const std::uint8_t* shown, int from, int to, std::uint8_t colour) {
    for (; from + 8 <= to; from += 8) {
        const std::uint64_t otherWanted = nonZeroBytes(eightAt(wanted + from) ^ eachByte(colour));
        const std::uint64_t alreadyShown = ~nonZeroBytes(eightAt(shown + from) ^ eachByte(colour)) & eachByte(1);
        if (const std::uint64_t ends = otherWanted | alreadyShown; ends != 0) {
            return from + std::countr_zero(ends) / 8;
        }
    }
    while (from < to && wanted[from] == colour && shown[from] != colour) {
        ++from;
    }
    return from;
}

}  // namespace morv::editor::cell_rows
