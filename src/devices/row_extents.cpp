#include "devices/row_extents.h"

#include <array>
#include <bit>
#include <cstddef>

#include "devices/pixel_differences.h"

namespace morv::devices::row_extents {
namespace {

// `was(c)` gives the pixels to compare with those from `now + c` on: the
// other row's, or sixteen of one value, whichever the caller compares with.
template <typename Was>
std::optional<Extent> extent(const std::uint8_t* now, int length, Was was) {
    if (length < 16) {
        int first = 0;
        while (first < length && now[first] == *was(first)) {
            ++first;
        }
        if (first == length) {
            return std::nullopt;
        }
        int last = length - 1;
        while (now[last] == *was(last)) {
            --last;
        }
        return Extent{first, last};
    }
    // The last sixteen overlap those before them when the length is not a
    // multiple of sixteen.
    const int lastStep = length - 16;
    int c = 0;
    std::uint32_t bits = 0;
    for (;; c = std::min(c + 16, lastStep)) {
        bits = pixel_differences::sixteen(now + c, was(c));
        if (bits != 0 || c == lastStep) {
            break;
        }
    }
    if (bits == 0) {
        return std::nullopt;
    }
    const int first = c + std::countr_zero(bits);
    for (c = lastStep;; c = std::max(c - 16, 0)) {
        bits = pixel_differences::sixteen(now + c, was(c));
        if (bits != 0) {
            break;
        }
    }
    return Extent{first, c + 31 - std::countl_zero(bits)};
}

}  // namespace

std::optional<Extent> otherThan(const std::uint8_t* row, int length, std::uint8_t value) {
    std::array<std::uint8_t, 16> same{};
    same.fill(value);
    return extent(row, length, [&same](int) { return same.data(); });
}

std::optional<Extent> differing(const std::uint8_t* now, const std::uint8_t* was, int length) {
    return extent(now, length, [was](int c) { return was + c; });
}

}  // namespace morv::devices::row_extents
