// Lines, boxes, filled boxes and pixels: what is drawn and how it is clipped.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen_fixture.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices::screen_testing {
namespace {

using Points = std::set<std::pair<int, int>>;

// The points of a horizontal or vertical segment that lie on a w by h page.
Points straightSegment(int x1, int y1, int x2, int y2, int w, int h) {
    Points points;
    // Both ranges include their ends and take the coordinates in either order. When both
    // coordinates vary, the same loops yield a whole rectangle, which is how the fill tests use
    // it. A span off the page, such as x from -20 to -1, leaves the set empty.
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            if (x >= 0 && x < w && y >= 0 && y < h) {
                points.emplace(x, y);
            }
        }
    }
    return points;
}

class ScreenDrawingTest : public ScreenTest {
protected:
    // Collects each pixel whose attribute is not 0, so a test that draws with attribute 0 cannot
    // see its work through this. The set says where something was drawn but not in which
    // attribute; tests that care check the attribute separately.
    Points litPoints(int page = 0) const {
        Points points;
        const auto& g = screen.geometry();
        const auto view = screen.pageView(page);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // The view runs row by row with the page width as its stride: at 640 pixels a row,
                // the point (5, 2) is at 2 * 640 + 5 = 1285. The size comes from the current
                // geometry, so the helper follows a change of mode.
                if (view[static_cast<std::size_t>(y * g.width + x)] != 0) {
                    points.emplace(x, y);
                }
            }
        }
        return points;
    }
};

// Two opposite corners or line ends, both included and in either order. In the parameterized
// suites the name becomes the test's name, so it has to be unique within its suite and made of
// characters GoogleTest accepts there.
struct Rect {
    const char* name;
    int x1, y1, x2, y2;
};

std::string rectName(const ::testing::TestParamInfo<Rect>& info) { return info.param.name; }

class ScreenStraightLine : public ScreenDrawingTest, public ::testing::WithParamInterface<Rect> {};

TEST_P(ScreenStraightLine, DrawsExactlyThePointsOnThePage) {
    const Rect& r = GetParam();
    screen.setScreenMode(9);
    screen.drawLine(r.x1, r.y1, r.x2, r.y2, 11);
    EXPECT_EQ(litPoints(), straightSegment(r.x1, r.y1, r.x2, r.y2, 640, 350));
    // The comparison of sets has settled the positions; this loop settles the attribute. With no
    // point on the page it runs zero times.
    for (const auto& [x, y] : litPoints()) {
        ASSERT_EQ(screen.pixel(0, x, y), 11);
    }
}

// The cases pair a line just off an edge with one that crosses it or lies on it. "extremes" spans
// the 16-bit signed range and must still leave just the 640 points of row 100, and "acrossRight"
// keeps the ten columns 630 to 639 of the last row.
INSTANTIATE_TEST_SUITE_P(Lines, ScreenStraightLine,
                         ::testing::Values(Rect{"inside", 10, 5, 100, 5}, Rect{"reversed", 100, 5, 10, 5},
                                           Rect{"acrossLeft", -10, 5, 10, 5}, Rect{"acrossRight", 630, 349, 700, 349},
                                           Rect{"fullWidth", -1000, 0, 1000, 0}, Rect{"whollyLeft", -20, 5, -1, 5},
                                           Rect{"aboveTop", 0, -1, 100, -1}, Rect{"belowBottom", 0, 350, 100, 350},
                                           Rect{"vertical", 7, 10, 7, 200}, Rect{"verticalReversed", 7, 200, 7, 10},
                                           Rect{"acrossTop", 5, -10, 5, 10}, Rect{"acrossBottom", 639, 340, 639, 400},
                                           Rect{"rightOfPage", 640, 0, 640, 349}, Rect{"onePoint", 3, 3, 3, 3},
                                           Rect{"onePointOff", -1, -1, -1, -1},
                                           Rect{"extremes", -32768, 100, 32767, 100}),
                         rectName);

TEST_F(ScreenDrawingTest, SlantedLinesJoinTheirEndsWithOnePixelPerStep) {
    screen.setScreenMode(9);
    // These lines lie wholly on the page, so clipping takes nothing away and the points can be
    // counted in full.
    const std::vector<Rect> lines = {{"shallow", 10, 10, 90, 30},
                                     {"steep", 50, 300, 40, 100},
                                     {"diagonal", 0, 0, 20, 20},
                                     {"backwards", 300, 10, 200, 11}};
    for (const Rect& r : lines) {
        // The points are gathered from the whole page, so the line before would be counted with
        // this one if it were left standing.
        screen.clearScreen();
        screen.drawLine(r.x1, r.y1, r.x2, r.y2, 3);
        const Points points = litPoints();
        // The longer of the two distances sets the number of steps: "shallow" goes 80 across and
        // 20 down, which makes 80 steps and 81 points, and "steep" goes 10 across and 200 up,
        // which makes 201.
        const int steps = std::max(std::abs(r.x2 - r.x1), std::abs(r.y2 - r.y1));
        EXPECT_EQ(points.size(), static_cast<std::size_t>(steps + 1)) << r.name;
        EXPECT_TRUE(points.count({r.x1, r.y1}) == 1 && points.count({r.x2, r.y2}) == 1) << r.name;
        // Together with the count and the two ends, this keeps the line inside the box its ends
        // span. Which pixels it takes between the ends is left open.
        for (const auto& [x, y] : points) {
            EXPECT_TRUE(x >= std::min(r.x1, r.x2) && x <= std::max(r.x1, r.x2) && y >= std::min(r.y1, r.y2) &&
                        y <= std::max(r.y1, r.y2))
                << r.name << " " << x << "," << y;
        }
    }
}

TEST_F(ScreenDrawingTest, SlantedLinesAreClippedToThePage) {
    screen.setScreenMode(9);
    screen.drawLine(-10, -10, 10, 10, 3);
    // Of the 21 points of the full diagonal, the ten with negative coordinates are dropped and the
    // other eleven stay where they were. The parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(litPoints(),
              (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));
    screen.clearScreen();
    screen.drawLine(-50, -10, -10, -40, 3);
    // The rows of this line all exist on the page, so only its columns, from 700 on, keep it off.
    screen.drawLine(700, 0, 800, 349, 3);
    EXPECT_TRUE(litPoints().empty());
}

class ScreenBox : public ScreenDrawingTest, public ::testing::WithParamInterface<Rect> {};

TEST_P(ScreenBox, EachEdgeIsClippedByItself) {
    const Rect& r = GetParam();
    screen.setScreenMode(9);
    screen.drawBox(r.x1, r.y1, r.x2, r.y2, 14);
    const int left = std::min(r.x1, r.x2);
    const int right = std::max(r.x1, r.x2);
    const int top = std::min(r.y1, r.y2);
    const int bottom = std::max(r.y1, r.y2);
    Points expected;
    // An edge whose fixed coordinate is off the page disappears and is not moved to the border.
    // "leftOff" thus keeps its right edge and columns 0 to 20 of its top and bottom, while
    // "allEdgesOff" draws nothing although its box surrounds the page. Corners shared by two edges
    // count once in the set.
    for (const Points& edge :
         {straightSegment(left, bottom, right, bottom, 640, 350), straightSegment(left, top, right, top, 640, 350),
          straightSegment(right, top, right, bottom, 640, 350), straightSegment(left, top, left, bottom, 640, 350)}) {
        expected.insert(edge.begin(), edge.end());
    }
    EXPECT_EQ(litPoints(), expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ScreenBox,
                         ::testing::Values(Rect{"inside", 10, 10, 20, 20}, Rect{"cornersSwapped", 20, 20, 10, 10},
                                           Rect{"cornersCrossed", 10, 20, 20, 10}, Rect{"headerBar", 0, 28, 640, 30},
                                           Rect{"leftOff", -5, 10, 20, 30}, Rect{"topOff", 10, -5, 20, 30},
                                           Rect{"bottomOff", 10, 10, 20, 400}, Rect{"allEdgesOff", -1, -1, 640, 350},
                                           Rect{"whollyOff", -50, -50, -10, -10}, Rect{"onePixel", 5, 5, 5, 5},
                                           Rect{"flat", 5, 5, 5, 9}, Rect{"cursorOutline", 0, 0, 5, 5}),
                         rectName);

TEST_F(ScreenDrawingTest, TheHeaderBarBoxHasTopBottomAndLeftEdgesButNoRightEdge) {
    screen.setScreenMode(9);
    // The right edge would be in column 640, one past the last column, 639.
    screen.drawBox(0, 28, 640, 30, 14);
    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(screen.pixel(0, x, 28), 14) << x;
        ASSERT_EQ(screen.pixel(0, x, 30), 14) << x;
    }
    EXPECT_EQ(screen.pixel(0, 0, 29), 14);
    EXPECT_EQ(screen.pixel(0, 639, 29), 0);
    // Two full rows, plus the one pixel of the left edge in row 29; the ends of that edge are
    // already counted in rows 28 and 30.
    EXPECT_EQ(litPixelCount(0), 2 * 640 + 1);
}

class ScreenFill : public ScreenDrawingTest, public ::testing::WithParamInterface<Rect> {};

TEST_P(ScreenFill, FillsTheRectangleAsFarAsItLiesOnThePage) {
    const Rect& r = GetParam();
    screen.setScreenMode(9);
    screen.fillBox(r.x1, r.y1, r.x2, r.y2, 7);
    EXPECT_EQ(litPoints(), straightSegment(r.x1, r.y1, r.x2, r.y2, 640, 350));
}

// "overEveryEdge" must fill the entire page, and "onePixel" is its last pixel. "whollyOff" and
// "whollyAbove" each end or begin one pixel outside, where a bound that is off by one would show.
INSTANTIATE_TEST_SUITE_P(Fills, ScreenFill,
                         ::testing::Values(Rect{"inside", 10, 10, 20, 25}, Rect{"cornersSwapped", 20, 25, 10, 10},
                                           Rect{"headerBar", 0, 28, 640, 30}, Rect{"overEveryEdge", -10, -10, 700, 400},
                                           Rect{"whollyOff", 640, 0, 700, 100}, Rect{"whollyAbove", 0, -9, 639, -1},
                                           Rect{"onePixel", 639, 349, 639, 349}),
                         rectName);

// The boxes of a row of cells: every width from 1 to 20 pixels (the boxes
// are filled a few pixels at a time below 17), overlapping ones where the
// later wins, corners given either way round, and boxes over the page's
// edges; each pixel checked against a plain fill, box after box.
TEST_F(ScreenDrawingTest, FilledBoxesOfEveryWidthCoverTheirPixelsInOrder) {
    constexpr int width = 640;
    constexpr int height = 350;
    std::vector<FilledBox> boxes;
    for (int w = 1; w <= 20; ++w) {
        // Boxes start 30 pixels apart and are at most 20 wide, so one width does not touch the
        // next: width 1 starts at column 10 and width 20 covers 580 to 599.
        const int left = 30 * w - 20;
        boxes.push_back({left, 10, left + w - 1, 10 + w % 6, 1 + w % 15});
        // For w = 5 the first box covers columns 130 to 134 and rows 10 to 15 in attribute 6. This
        // one covers columns 130 to 132 and rows 12 to 16 in 15, so it replaces part of the first
        // and also reaches one row below it.
        boxes.push_back({left + w / 2, 14 + w % 3, left, 12, 15});  // corners swapped, over the first
    }
    // Only columns 0 to 2 of this box are on the page, and only columns 636 to 639 and rows 345 to
    // 349 of the next.
    boxes.push_back({-3, 100, 2, 104, 9});
    boxes.push_back({636, 345, 650, 360, 12});
    boxes.push_back({700, 0, 720, 10, 13});  // wholly off the page
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(width * height), 0);
    // The boxes are painted here in the order of the list, so a later one overwrites an earlier
    // one. The screen gets the whole list in a single call and has to come to the same picture.
    for (const FilledBox& b : boxes) {
        for (int y = std::min(b.y1, b.y2); y <= std::max(b.y1, b.y2); ++y) {
            for (int x = std::min(b.x1, b.x2); x <= std::max(b.x1, b.x2); ++x) {
                if (x >= 0 && x < width && y >= 0 && y < height) {
                    expected[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(b.attribute);
                }
            }
        }
    }
    screen.setScreenMode(9);
    screen.fillBoxes(boxes);
    const auto view = screen.pageView(0);
    // The loop below indexes the view by the expected size, so a different size has to stop the
    // test first.
    ASSERT_EQ(view.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(view[i], expected[i]) << "at " << i % width << "," << i / width;
    }
}

TEST_F(ScreenDrawingTest, FilledRowsTakeTheirPixelsOnEveryRowClippedAndMasked) {
    constexpr int width = 640;
    constexpr int height = 350;
    // 0x1F and 0xF6 have bits above the low four. They are passed to the screen as they are and
    // must arrive on the page as 15 and 6.
    const std::vector<std::uint8_t> attributes = {1, 2, 3, 0x1F, 4, 5, 0xF6};
    struct Rows {
        int x, y1, y2;
    };
    // A row that starts left of the page loses its first attributes and is not shifted: at x = -2
    // column 0 shows the third attribute, 3. At x = 636 the columns up to 639 show 1, 2, 3 and 15.
    // The last call ends at column -14 and draws nothing.
    const std::vector<Rows> calls = {
        {-2, 347, 352},  // off the left and the bottom
        {636, 5, 3},     // rows swapped, off the right
        {100, 20, 20},   // one row
        {700, 0, 9},     // wholly off the page
        {-20, 40, 41},
    };
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(width * height), 0);
    screen.setScreenMode(9);
    for (const Rows& call : calls) {
        for (int y = std::min(call.y1, call.y2); y <= std::max(call.y1, call.y2); ++y) {
            for (std::size_t i = 0; i < attributes.size(); ++i) {
                const int x = call.x + static_cast<int>(i);
                if (x >= 0 && x < width && y >= 0 && y < height) {
                    expected[static_cast<std::size_t>(y * width + x)] = attributes[i] & 0x0F;
                }
            }
        }
        screen.fillRows(call.x, call.y1, call.y2, attributes);
    }
    const auto view = screen.pageView(0);
    ASSERT_EQ(view.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(view[i], expected[i]) << "at " << i % width << "," << i / width;
    }
}

TEST_F(ScreenDrawingTest, TheHeaderBarFillCoversColumnsZeroTo639OfRows28To30) {
    screen.setScreenMode(9);
    screen.fillBox(0, 28, 640, 30, 7);
    for (int y = 28; y <= 30; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(screen.pixel(0, x, y), 7) << x << "," << y;
        }
    }
    // The loop proves that the three rows are filled; the total of 1920 proves that nothing else
    // is.
    EXPECT_EQ(litPixelCount(0), 3 * 640);
}

struct PixelCase {
    int mode, x, y;
    bool drawn;
};

class ScreenPlot : public ScreenDrawingTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(ScreenPlot, SetsThePixelOnlyWhenItLiesOnThePage) {
    const PixelCase& c = GetParam();
    screen.setScreenMode(c.mode);
    // A pixel off the page must be dropped silently: 0 here means that no ProgramError was raised.
    EXPECT_EQ(errorOf([&] { screen.plotPixel(c.x, c.y, 3); }), 0);
    EXPECT_EQ(litPoints(), (c.drawn ? Points{{c.x, c.y}} : Points{}));
}

// The points lie on the last row or column of a mode or just past it. Column 320 is off the page
// in mode 13 but would be on it in mode 9, so limits kept from another mode would show.
INSTANTIATE_TEST_SUITE_P(Pixels, ScreenPlot,
                         ::testing::Values(PixelCase{9, -1, 50, false}, PixelCase{9, 0, 0, true},
                                           PixelCase{9, 639, 349, true}, PixelCase{9, 640, 0, false},
                                           PixelCase{9, 0, 350, false}, PixelCase{9, 0, -1, false},
                                           PixelCase{12, 639, 479, true}, PixelCase{12, 0, 480, false},
                                           PixelCase{13, 319, 199, true}, PixelCase{13, 320, 199, false},
                                           PixelCase{13, 100, 200, false}),
                         [](const auto& test) {
                             const auto& c = test.param;
                             return nameOf({"Mode", c.mode, "X", c.x, "Y", c.y});
                         });

TEST_F(ScreenDrawingTest, ClippingFollowsTheSizeOfTheMode) {
    screen.setScreenMode(13);
    screen.drawLine(0, 199, 400, 199, 5);
    screen.drawLine(319, 0, 319, 300, 5);
    Points expected = straightSegment(0, 199, 319, 199, 320, 200);
    const Points column = straightSegment(319, 0, 319, 199, 320, 200);
    // The row and the column share the point (319, 199), which the set holds once: 320 + 200 - 1 =
    // 519 points.
    expected.insert(column.begin(), column.end());
    EXPECT_EQ(litPoints(), expected);
    // The lines of mode 13 are not expected any more, so this also relies on the change of mode
    // leaving a blank page. The fill keeps columns 630 to 639 and rows 470 to 479.
    screen.setScreenMode(12);
    screen.fillBox(630, 470, 700, 500, 5);
    EXPECT_EQ(litPoints(), straightSegment(630, 470, 639, 479, 640, 480));
}

TEST_F(ScreenDrawingTest, DrawingReplacesTheOldAttribute) {
    screen.setScreenMode(9);
    screen.fillBox(0, 0, 20, 20, 15);
    screen.drawLine(0, 5, 20, 5, 2);
    screen.drawBox(0, 10, 20, 15, 4);
    screen.plotPixel(3, 3, 1);
    // Attribute 0 is painted like the others and erases what was there.
    screen.fillBox(18, 18, 20, 20, 0);
    EXPECT_EQ(screen.pixel(0, 7, 5), 2);
    EXPECT_EQ(screen.pixel(0, 7, 10), 4);
    EXPECT_EQ(screen.pixel(0, 3, 3), 1);
    EXPECT_EQ(screen.pixel(0, 19, 19), 0);
    // This pixel lies inside the first fill but off all the later shapes, so it keeps 15.
    EXPECT_EQ(screen.pixel(0, 7, 7), 15);
}

TEST_F(ScreenDrawingTest, ModeThirteenKeepsAllEightBitsOfAnAttribute) {
    screen.setScreenMode(13);
    // Cut to four bits, 200 would become 8 and the 255 below would become 15.
    screen.plotPixel(1, 1, 200);
    screen.drawLine(0, 2, 9, 2, 255);
    EXPECT_EQ(screen.pixel(0, 1, 1), 200);
    EXPECT_EQ(screen.pixel(0, 9, 2), 255);
}

// Each line as drawn pixel by pixel, in order: what the page must show.
struct Stroke {
    // Strokes must be horizontal or vertical: the expected picture comes from straightSegment,
    // which would turn a slanted one into a filled rectangle.
    int x1, y1, x2, y2, attribute;
};

class ScreenCrossing : public ScreenDrawingTest, public ::testing::WithParamInterface<std::vector<Stroke>> {};

TEST_P(ScreenCrossing, WhereLinesCrossTheLaterOneWins) {
    screen.setScreenMode(9);
    std::vector<std::uint8_t> expected(640 * 350, 0);
    for (const Stroke& s : GetParam()) {
        screen.drawLine(s.x1, s.y1, s.x2, s.y2, s.attribute);
        for (const auto& [x, y] : straightSegment(s.x1, s.y1, s.x2, s.y2, 640, 350)) {
            expected[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(s.attribute);
        }
    }
    // The page is read once, after the last stroke, so the order has to hold over the whole run of
    // strokes.
    EXPECT_EQ(pageCopy(0), expected);
}

std::vector<Stroke> manyColumns(int count) {
    std::vector<Stroke> strokes;
    for (int i = 0; i < count; ++i) {
        // From i = 640 on the columns repeat, so a count of 700 draws columns 0 to 59 twice.
        // Column 0 first gets rows 0 to 100 in attribute 1, then rows 3 to 102 in attribute 11,
        // which leaves rows 0 to 2 in 1. The attributes stay within 1 to 15.
        strokes.push_back({i % 640, i % 7, i % 640, 100 + i % 11, 1 + i % 15});
    }
    return strokes;
}

// Lines five pixels apart from (150, 50), the horizontal ones first. Both loops include their last
// index: grid(90, 49, 14) is 50 rows and 91 columns, 141 strokes that reach (600, 295) and so fit
// on the mode 9 page.
std::vector<Stroke> grid(int columns, int rows, int attribute) {
    std::vector<Stroke> strokes;
    for (int j = 0; j <= rows; ++j) {
        strokes.push_back({150, 50 + 5 * j, 150 + 5 * columns, 50 + 5 * j, attribute});
    }
    for (int i = 0; i <= columns; ++i) {
        strokes.push_back({150 + 5 * i, 50, 150 + 5 * i, 50 + 5 * rows, attribute});
    }
    return strokes;
}

// Strokes are told apart by their number and the first and last of them.
std::string crossingName(const ::testing::TestParamInfo<std::vector<Stroke>>& test) {
    const auto stroke = [](const Stroke& s) {
        return nameOf({"X", s.x1, "Y", s.y1, "To", s.x2, "_", s.y2, "In", s.attribute});
    };
    // The first and last stroke are read without a check, so a case needs at least one stroke.
    // Naming both keeps apart two cases with the same strokes in opposite order.
    return nameOf({static_cast<unsigned>(test.param.size()), "Strokes_"}) + stroke(test.param.front()) + "_Last" +
           stroke(test.param.back());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ScreenCrossing,
    ::testing::Values(std::vector<Stroke>{{10, 0, 10, 20, 3}, {10, 5, 10, 9, 4}},
                      std::vector<Stroke>{{10, 5, 10, 9, 4}, {10, 0, 10, 20, 3}},
                      std::vector<Stroke>{{10, 0, 10, 20, 3}, {0, 10, 20, 10, 5}},
                      std::vector<Stroke>{{0, 10, 20, 10, 5}, {10, 0, 10, 20, 3}},
                      std::vector<Stroke>{{10, 0, 10, 20, 3}, {12, 0, 12, 20, 3}, {10, 0, 10, 20, 6}},
                      std::vector<Stroke>{{5, -5, 5, 400, 2}, {6, 0, 6, 349, 2}, {639, 10, 639, 20, 2}},
                      grid(90, 49, 14), grid(3, 2, 8), manyColumns(700)),
    crossingName);

TEST_F(ScreenDrawingTest, ColumnsShowInEveryWayToThePixels) {
    screen.setScreenMode(9);
    for (int i = 0; i <= 10; ++i) {
        screen.drawLine(100 + 5 * i, 10, 100 + 5 * i, 60, 14);
    }
    // Column 105 is the second of the lines just drawn. The test goes on to read or change the
    // columns by a different operation each time, with new lines drawn in between.
    EXPECT_EQ(screen.frame().pixels[20 * 640 + 105], 14);
    screen.drawLine(100, 10, 100, 60, 2);
    EXPECT_EQ(screen.pageView(0)[30 * 640 + 100], 2);
    screen.drawLine(110, 10, 110, 60, 3);
    std::vector<std::uint16_t> buffer(8, 0);
    screen.captureImage(110, 30, 110, 30, buffer);  // one pixel of attribute 3: planes 0 and 1
    // The pixel is the leftmost bit, 0x80, of a byte for each plane, and the bytes of planes 0 and
    // 1 share this word.
    EXPECT_EQ(buffer[2], 0x8080);
    screen.drawLine(115, 10, 115, 60, 4);
    screen.putImageXor(115, 40, buffer);
    // The result is 7 only if the column drawn just before is already on the page when the image
    // is combined with it; on a blank page it would be 3.
    EXPECT_EQ(screen.pixel(0, 115, 40), 4 ^ 3);
    screen.drawLine(3, 0, 3, 13, 5);  // through the first text cell
    screen.printText("W", PrintEnd::noEnd);
    // cellInk accepts one ink on a background of 0, so a pixel of the line left anywhere in the
    // cell would give -1.
    EXPECT_EQ(cellInk(0, 1, 1, 'W'), 15);
    screen.drawLine(3, 0, 3, 349, 5);
    screen.clearScreen();
    EXPECT_EQ(litPixelCount(0), 0);
}

TEST_F(ScreenDrawingTest, DrawingGoesToTheActivePageOnly) {
    screen.setScreenMode(9, 1, 0);
    screen.drawLine(0, 0, 639, 0, 1);
    screen.drawBox(5, 5, 50, 50, 2);
    screen.fillBox(60, 60, 70, 70, 3);
    screen.plotPixel(100, 100, 4);
    // Page 0 must stay blank. The pixels read below on page 1 each belong to one of the four
    // calls, (50, 50) for instance being the box's corner.
    EXPECT_EQ(litPixelCount(0), 0);
    EXPECT_EQ(screen.pixel(1, 639, 0), 1);
    EXPECT_EQ(screen.pixel(1, 50, 50), 2);
    EXPECT_EQ(screen.pixel(1, 65, 65), 3);
    EXPECT_EQ(screen.pixel(1, 100, 100), 4);
}

}  // namespace
}  // namespace morv::devices::screen_testing
