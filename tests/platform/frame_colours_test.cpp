/*
 * Checks the way from palette-indexed pixels to opaque 32-bit ones, from the bottom up. Single
 * components are widened first, then whole colours are packed. The last test uses argbOf as its
 * yardstick, so a failure there alone points at the palette lookup or the row arithmetic.
 */
#include "platform/frame_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace morv::platform {
namespace {

TEST(FrameColours, SixBitComponentsWidenEvenly) {
    for (unsigned c = 0; c < 64; ++c) {
        // Rounds to the nearest step: 31 is just under half of 63, so 42 gives 10741 / 63 = 170.
        EXPECT_EQ(widenComponent(static_cast<std::uint8_t>(c)), (c * 255 + 31) / 63) << c;
    }
    EXPECT_EQ(widenComponent(0), 0);
    EXPECT_EQ(widenComponent(63), 255);
}

TEST(FrameColours, OnlyTheLowSixBitsCount) {
    for (unsigned c = 64; c < 256; ++c) {
        EXPECT_EQ(widenComponent(static_cast<std::uint8_t>(c)), widenComponent(static_cast<std::uint8_t>(c & 63))) << c;
    }
}

TEST(FrameColours, ArgbPacksOpaqueRedGreenBlue) {
    EXPECT_EQ(argbOf(Rgb6{63, 0, 0}), 0xFFFF0000u);
    EXPECT_EQ(argbOf(Rgb6{0, 63, 0}), 0xFF00FF00u);
    EXPECT_EQ(argbOf(Rgb6{0, 0, 63}), 0xFF0000FFu);
    EXPECT_EQ(argbOf(Rgb6{42, 21, 1}), 0xFF000000u | (170u << 16) | (85u << 8) | 4u);
    EXPECT_EQ(argbOf(Rgb6{}), 0xFF000000u);
}

TEST(FrameColours, ConvertsEveryPixelThroughThePaletteIntoPaddedRows) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Green moves on every 4 entries, so entries 64 apart still differ though their red and
        // blue agree: entry 3 has green 0, entry 67 has 16.
        palette[i] = Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i / 4) % 64),
                          static_cast<std::uint8_t>(63 - i % 64)};
    }
    constexpr int width = 7;
    constexpr int height = 3;
    constexpr std::size_t stride = 9;  // two pixels of padding per row that must stay as they were
    std::vector<std::uint8_t> attributes(width * height);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // The cast wraps, so pixel 7 gets 259 - 256 = 3.
        attributes[i] = static_cast<std::uint8_t>(i * 37);
    }
    // Its alpha of 0x12 sets it apart from any converted pixel, which has 0xFF.
    constexpr std::uint32_t untouched = 0x12345678u;
    std::vector<std::uint32_t> argb(stride * height, untouched);
    convertToArgb(attributes, width, height, palette, argb, stride);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < stride; ++x) {
            const std::uint32_t expected = x < width ? argbOf(palette[attributes[y * width + x]]) : untouched;
            EXPECT_EQ(argb[y * stride + x], expected) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace morv::platform
