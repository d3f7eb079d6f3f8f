// The first and last differing pixels of a row are those a pixel-by-pixel
// look finds, for rows shorter than a step, of a step and of many, with the
// differences at the ends, in the middle and nowhere.
#include "devices/row_extents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace morv::devices {
namespace {

std::optional<row_extents::Extent> plainLook(const std::vector<std::uint8_t>& now,
                                             const std::vector<std::uint8_t>& was) {
    std::optional<row_extents::Extent> found;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != was[i]) {
            const auto at = static_cast<int>(i);
            found = found ? row_extents::Extent{found->first, at} : row_extents::Extent{at, at};
        }
    }
    return found;
}

TEST(RowExtents, TheEndsAreThoseOfAPixelByPixelLook) {
    std::mt19937 random(451);
    for (int trial = 0; trial < 4000; ++trial) {
        const auto length = static_cast<std::size_t>(1 + random() % 100);
        const auto value = static_cast<std::uint8_t>(random() % 16);
        std::vector<std::uint8_t> row(length, value);
        const std::vector<std::uint8_t> same(length, value);
        // None, one or a few differences, one of them often at an end.
        const int differences = static_cast<int>(random() % 4);
        for (int d = 0; d < differences; ++d) {
            std::size_t at = random() % length;
            if (random() % 3 == 0) {
                at = random() % 2 == 0 ? 0 : length - 1;
            }
            row[at] = static_cast<std::uint8_t>(value ^ (1u << (random() % 8)));
        }
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", length " << length);
        const auto expected = plainLook(row, same);
        const auto intLength = static_cast<int>(length);
        for (const auto& found : {row_extents::otherThan(row.data(), intLength, value),
                                  row_extents::differing(row.data(), same.data(), intLength)}) {
            ASSERT_EQ(found.has_value(), expected.has_value());
            if (expected) {
                EXPECT_EQ(found->first, expected->first);
                EXPECT_EQ(found->last, expected->last);
            }
        }
    }
}

}  // namespace
}  // namespace morv::devices
