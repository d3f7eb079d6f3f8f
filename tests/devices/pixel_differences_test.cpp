// The bits that say where two runs of pixels differ are those a pixel-by-
// pixel look gives, in the machine's form and in the portable one the page
// uses: differences anywhere in the word, few and many, of every size.
#include "devices/pixel_differences.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace morv::devices {
namespace {

TEST(PixelDifferences, TheBitsAreThoseOfAPixelByPixelLook) {
    std::mt19937 random(64);
    for (int trial = 0; trial < 5000; ++trial) {
        std::array<std::uint8_t, 64> now{};
        std::array<std::uint8_t, 64> was{};
        const auto oneIn = 1 + random() % 16;
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            now[i] = was[i] = static_cast<std::uint8_t>(random());
            if (random() % oneIn == 0) {
                // Any other value: one bit apart, or the top bit alone.
                now[i] = static_cast<std::uint8_t>(was[i] ^ (1u << (random() % 8)));
                expected |= std::uint64_t{1} << i;
            }
        }
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        for (std::size_t at = 0; at < 64; at += 16) {
            const auto sixteen = static_cast<std::uint32_t>((expected >> at) & 0xFFFF);
            ASSERT_EQ(pixel_differences::sixteen(now.data() + at, was.data() + at), sixteen);
            ASSERT_EQ(pixel_differences::sixteenPortable(now.data() + at, was.data() + at), sixteen);
        }
    }
}

}  // namespace
}  // namespace morv::devices
