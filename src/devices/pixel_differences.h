// Where two runs of pixels differ, as a bit a pixel, the first in memory the
// lowest bit. On x86 the SSE2 compare and byte mask find sixteen pixels in
// two steps; elsewhere (the page's WebAssembly) a portable form gathers the
// same bits with a multiplication. The tests check each against a pixel-by-
// pixel look.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv::devices::pixel_differences {

static_assert(std::endian::native == std::endian::little);

// Bit 8i set for each pixel i of the eight from the two places on that
// differs, the first in memory the lowest byte of the word.
inline std::uint64_t differingBytes(const std::uint8_t* now, const std::uint8_t* was) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, now, 8);
    std::memcpy(&b, was, 8);
    std::uint64_t x = a ^ b;
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return x & 0x0101010101010101u;
}

// Bit i set where pixel i of the sixteen differs, each eight's bits gathered
// into one byte by a multiplication.
inline std::uint32_t sixteenPortable(const std::uint8_t* now, const std::uint8_t* was) {
    constexpr std::uint64_t gather = 0x0102040810204080u;
    const auto low = static_cast<std::uint32_t>((differingBytes(now, was) * gather) >> 56);
    const auto high = static_cast<std::uint32_t>((differingBytes(now + 8, was + 8) * gather) >> 56);
    return low | high << 8;
}

inline std::uint32_t sixteen(const std::uint8_t* now, const std::uint8_t* was) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was));
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFu;
#else
    return sixteenPortable(now, was);
#endif
}

}  // namespace morv::devices::pixel_differences
