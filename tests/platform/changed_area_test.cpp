/*
 * Feeds ChangedArea corner pairs on a 640 by 350 page and compares the rectangles it keeps, order
 * included, then checks the separate state in which everything counts as changed.
 */
#include "platform/changed_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace morv::platform {
namespace {

// Both corners belong to the area, so 0 to 1 is 2 pixels wide, and 9, 9 with 5, 5 gives {5, 5, 5,
// 5}.
struct Corners {
    int x1, y1, x2, y2;
};

struct AreaCase {
    const char* name;
    std::vector<Corners> added;
    std::vector<PixelRect> expected;
};

TEST(ChangedArea, JoinsWhatMeetsClipsToThePageAndStaysSmall) {
    // Gaps count the free pixels between: columns 2 to 10 are nine and keep areas apart, 2 to 9
    // are eight and join them. In the last case no neighbours are near enough to join, but the
    // ninth area is one too many, so a box over columns 0 to 80 and rows 0 to 5 replaces them.
    const std::vector<AreaCase> cases{
        {"corners in any order", {{9, 9, 5, 5}}, {{5, 5, 5, 5}}},
        {"nine apart stay apart", {{0, 0, 1, 1}, {11, 0, 12, 1}, {0, 11, 1, 12}},
         {{0, 0, 2, 2}, {11, 0, 2, 2}, {0, 11, 2, 2}}},
        {"touching edges join", {{0, 0, 1, 1}, {2, 0, 3, 1}}, {{0, 0, 4, 2}}},
        {"eight apart join", {{0, 0, 1, 1}, {10, 10, 11, 11}}, {{0, 0, 12, 12}}},
        {"a join that meets a third joins it too", {{0, 0, 1, 1}, {20, 0, 21, 1}, {10, 0, 11, 1}}, {{0, 0, 22, 2}}},
        // As a join would leave it: the one around it moved to the end.
        {"inside one there already", {{0, 0, 9, 9}, {30, 30, 31, 31}, {2, 2, 3, 3}}, {{30, 30, 2, 2}, {0, 0, 10, 10}}},
        {"clipped to the page", {{-5, -5, 2, 2}, {630, 340, 700, 400}}, {{0, 0, 3, 3}, {630, 340, 10, 10}}},
        {"wholly off the page", {{-9, -9, -1, -1}, {640, 0, 650, 5}}, {}},
        {"past eight the bounding box",
         {{0, 0, 0, 0},
          {10, 0, 10, 0},
          {20, 0, 20, 0},
          {30, 0, 30, 0},
          {40, 0, 40, 0},
          {50, 0, 50, 0},
          {60, 0, 60, 0},
          {70, 0, 70, 0},
          {80, 5, 80, 5}},
         {{0, 0, 81, 6}}},
    };
    for (const AreaCase& c : cases) {
        ChangedArea area;
        for (const Corners& k : c.added) area.add(k.x1, k.y1, k.x2, k.y2, 640, 350);
        const std::vector<PixelRect> got(area.rects().begin(), area.rects().end());
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(area.empty(), c.expected.empty()) << c.name;
    }
}

TEST(ChangedArea, EverythingUntilCleared) {
    ChangedArea area;
    area.addEverything();
    // An add after addEverything must not narrow the area to that rectangle.
    area.add(0, 0, 3, 3, 640, 350);
    EXPECT_TRUE(area.everything());
    EXPECT_FALSE(area.empty());
    area.clear();
    EXPECT_TRUE(area.empty());
    EXPECT_FALSE(area.everything());
}

}  // namespace
}  // namespace morv::platform
