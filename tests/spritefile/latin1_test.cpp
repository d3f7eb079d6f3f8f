/*
 * Checks the Latin-1 to UTF-8 conversion against literal byte pairs, then by decoding the output
 * for each byte from 0x80 to 0xFF.
 */
#include "spritefile/latin1.h"

#include <gtest/gtest.h>

#include <string>
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::spritefile {
namespace {

struct Case {
    std::string latin1;
    std::string utf8;
};

class Latin1ToUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(Latin1ToUtf8, Converts) { EXPECT_EQ(latin1ToUtf8(GetParam().latin1), GetParam().utf8); }

// 0x7F is the last byte that stays single; from 0xBF to 0xC0 the lead byte moves from C2 to C3.
INSTANTIATE_TEST_SUITE_P(Cases, Latin1ToUtf8,
                         ::testing::Values(Case{"", ""}, Case{"SPRITE.SPR", "SPRITE.SPR"}, Case{"\x7F", "\x7F"},
                                           Case{"\x80", "\xC2\x80"}, Case{"\xBF", "\xC2\xBF"}, Case{"\xC0", "\xC3\x80"},
                                           Case{"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"}, Case{"\xFF", "\xC3\xBF"}),
                         [](const auto& test) { return nameOf(test.param.latin1); });

TEST(Latin1ToUtf8Sweep, EveryHighCharacterIsItsCodePoint) {
    for (int c = 0x80; c <= 0xFF; ++c) {
        const std::string out = latin1ToUtf8(std::string(1, static_cast<char>(c)));
        // Stops the test on a short result, before out[1] is used.
        ASSERT_EQ(out.size(), 2U);
        // For 0xE9 the output C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        const int decoded =
            ((static_cast<unsigned char>(out[0]) & 0x1F) << 6) | (static_cast<unsigned char>(out[1]) & 0x3F);
        EXPECT_EQ(decoded, c);
        // The decoding masks drop the marker bits, so 110 and 10 are checked separately.
        EXPECT_EQ(static_cast<unsigned char>(out[0]) >> 5, 0x6);
        EXPECT_EQ(static_cast<unsigned char>(out[1]) >> 6, 0x2);
    }
}

}  // namespace
}  // namespace morv::spritefile
