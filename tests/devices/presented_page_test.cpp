// What a present passes on: the whole picture at first and after a size
// change, else the rectangles drawing changed, which the presented pixels
// then follow, without the rows at their ends that changed back.
#include "devices/presented_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morv::devices {
namespace {

constexpr int width = 40;
constexpr int height = 24;

std::vector<std::uint8_t> presentedCopy(const PresentedPage& presented) {
    return {presented.pixels().begin(), presented.pixels().end()};
}

// A blank page presented whole once, with nothing changed since.
struct PresentedBlank {
    PresentedPage presented;
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(width * height, 0);
    platform::ChangedArea changed;
    bool whole = false;

    PresentedBlank() {
        changed.addEverything();
        presented.update(page, width, height, changed, whole);
        changed.clear();
    }
};

TEST(PresentedPage, TheFirstPresentAndASizeChangeAreWhole) {
    PresentedPage presented;
    std::vector<std::uint8_t> page(width * height, 3);
    const platform::ChangedArea nothing;
    bool whole = false;
    EXPECT_TRUE(presented.update(page, width, height, nothing, whole).empty());
    EXPECT_TRUE(whole);
    EXPECT_EQ(presentedCopy(presented), page);
    EXPECT_TRUE(presented.update(page, width, height, nothing, whole).empty());
    EXPECT_FALSE(whole) << "nothing changed";
    std::vector<std::uint8_t> wider(2 * width * height, 5);
    presented.update(wider, 2 * width, height, nothing, whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(presentedCopy(presented), wider);
}

TEST(PresentedPage, TheChangedRectanglesArePassedOnAndPresented) {
    PresentedBlank blank;
    auto& [presented, page, changed, whole] = blank;
    // Two far-apart rectangles of new pixels, one of them at the page's
    // bottom right corner.
    for (int y = 2; y <= 4; ++y) {
        for (int x = 3; x <= 6; ++x) {
            page[static_cast<std::size_t>(y * width + x)] = 7;
        }
    }
    page.back() = 9;
    changed.add(3, 2, 6, 4, width, height);
    changed.add(width - 1, height - 1, width - 1, height - 1, width, height);
    const auto passed = presented.update(page, width, height, changed, whole);
    EXPECT_FALSE(whole);
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(passed[0], (platform::PixelRect{3, 2, 4, 3}));
    EXPECT_EQ(passed[1], (platform::PixelRect{width - 1, height - 1, 1, 1}));
    EXPECT_EQ(presentedCopy(presented), page);
}

TEST(PresentedPage, RowsThatChangedBackAreLeftOutAndARectangleOfThemIsNoChange) {
    PresentedBlank blank;
    auto& [presented, page, changed, whole] = blank;
    // Rows 5 to 9 were drawn on, but only row 7 ends otherwise; rows 20 to
    // 22 were drawn on and changed back.
    page[static_cast<std::size_t>(7 * width + 12)] = 4;
    changed.add(10, 5, 20, 9, width, height);
    changed.add(10, 20, 20, 22, width, height);
    ASSERT_EQ(changed.rects().size(), 2u);
    const auto passed = presented.update(page, width, height, changed, whole);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], (platform::PixelRect{10, 7, 11, 1}));
    EXPECT_EQ(presentedCopy(presented), page);
}

}  // namespace
}  // namespace morv::devices
