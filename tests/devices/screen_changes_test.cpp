// Where drawing says it changed the visible page: around every pixel it
// changed, and nowhere when it drew over pixels in the attribute they had
// (a grid drawn again, a readout printed again as it stands).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace morv::devices::screen_testing {
namespace {

// Draws on a mode 9 screen and holds the area the screen records against a pixel-by-pixel look at
// the page. The parameterised cases start from a page with something on it, copy it before and
// after a drawing, and look up each differing pixel in the recorded rectangles; the same drawing
// then runs again and must record nothing. The plain tests after them pin down how tight the
// rectangles are and that a page not on view adds none. Each test empties the record just before
// the drawing it judges, so that the setup does not count.
bool inAnyRect(const platform::ChangedArea& area, int x, int y) {
    if (area.everything()) {
        return true;
    }
    for (const platform::PixelRect& r : area.rects()) {
        // The right and bottom edges are exclusive: a rectangle at x 12 of width 1 holds column 12
        // and not 13.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            return true;
        }
    }
    return false;
}

// A grid of 5-pixel cells, its columns many enough to be laid down as one.
void drawGrid(Screen& s, int attribute) {
    // Both ends count: 21 lines each way close 20 by 20 cells, the last at row 150 and column 200.
    for (int i = 0; i <= 20; ++i) {
        s.drawLine(100, 50 + 5 * i, 200, 50 + 5 * i, attribute);
        s.drawLine(100 + 5 * i, 50, 100 + 5 * i, 150, attribute);
    }
}

struct DrawingCase {
    // Ends the generated test's name, so it must be unique among the cases and hold no spaces or
    // punctuation.
    const char* name;
    // Run twice by the test, so it must set whatever position it relies on and leave the same
    // pixels the second time.
    std::function<void(Screen&)> draw;
};

class ScreenChanges : public ScreenTest, public ::testing::WithParamInterface<DrawingCase> {
protected:
    void SetUp() override {
        screen.setScreenMode(9);
        // Something on the page for the drawing to meet.
        screen.fillBox(0, 0, 639, 20, 2);
        drawGrid(screen, 8);
        screen.moveTextCursor(10, 1);
        screen.printText("TEXT", PrintEnd::noEnd);
        static_cast<void>(screen.changes());
        screen.forgetChanges();
    }
};

// The first pass would accept rectangles that are too large; it is the second, over identical
// pixels, that fails if drawing records what it touches instead of what it changes.
TEST_P(ScreenChanges, EveryChangedPixelIsRecordedAndDrawingItAgainIsNoChange) {
    const std::vector<std::uint8_t> before = pageCopy(0);
    GetParam().draw(screen);
    const std::vector<std::uint8_t> after = pageCopy(0);
    const platform::ChangedArea& changed = screen.changes();
    int differing = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto i = static_cast<std::size_t>(y * 640 + x);
            if (before[i] != after[i]) {
                ++differing;
                ASSERT_TRUE(inAnyRect(changed, x, y)) << "pixel " << x << "," << y << " changed unrecorded";
            }
        }
    }
    // Without this a case that draws nothing new would pass with no pixel looked up.
    ASSERT_GT(differing, 0) << "the case should change something";
    screen.forgetChanges();
    GetParam().draw(screen);
    EXPECT_EQ(pageCopy(0), after);
    EXPECT_TRUE(screen.changes().empty()) << "drawn again over itself";
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, ScreenChanges,
    ::testing::Values(
        DrawingCase{"rowAcrossTheGrid", [](Screen& s) { s.drawLine(0, 60, 639, 60, 4); }},
        DrawingCase{"columnAcrossTheGrid", [](Screen& s) { s.drawLine(120, 0, 120, 349, 4); }},
        DrawingCase{"gridInAnotherColour", [](Screen& s) { drawGrid(s, 5); }},
        DrawingCase{"slantedLine", [](Screen& s) { s.drawLine(0, 0, 300, 200, 6); }},
        DrawingCase{"box", [](Screen& s) { s.drawBox(105, 55, 110, 60, 12); }},
        DrawingCase{"cellBox", [](Screen& s) { s.fillBox(101, 51, 104, 54, 9); }},
        DrawingCase{"wideBox", [](Screen& s) { s.fillBox(10, 10, 300, 30, 9); }},
        DrawingCase{
            "severalBoxes",
            [](Screen& s) {
                // Two boxes inside neighbouring grid cells, between the lines at columns 100, 105
                // and 110, and one far outside the grid.
                const FilledBox boxes[] = {{101, 51, 104, 54, 3}, {106, 51, 109, 54, 2}, {400, 300, 420, 310, 1}};
                s.fillBoxes(boxes);
            }},
        DrawingCase{"pixel", [](Screen& s) { s.plotPixel(300, 300, 7); }},
        DrawingCase{"text",
                    [](Screen& s) {
                        // Goes back to where the setup printed TEXT, so only the third letter
                        // differs.
                        s.moveTextCursor(10, 1);
                        s.printText("TEST", PrintEnd::noEnd);
                    }},
        DrawingCase{"clearScreen", [](Screen& s) { s.clearScreen(); }}),
    [](const ::testing::TestParamInfo<DrawingCase>& p) { return std::string(p.param.name); });

TEST_F(ScreenTest, AGridDrawnAgainChangesOnlyWhereAnOutlineCoveredIt) {
    screen.setScreenMode(9);
    drawGrid(screen, 8);
    // Columns 125 and 130 and rows 75 and 80 are all grid lines, so the redrawn grid covers the
    // whole outline, turning 12 back to 8.
    screen.drawBox(125, 75, 130, 80, 12);  // a cursor's outline on the lines of a cell
    static_cast<void>(screen.changes());
    screen.forgetChanges();
    drawGrid(screen, 8);
    const platform::ChangedArea& changed = screen.changes();
    ASSERT_FALSE(changed.empty());
    for (const platform::PixelRect& r : changed.rects()) {
        EXPECT_GE(r.x, 125);
        EXPECT_GE(r.y, 75);
        EXPECT_LE(r.x + r.width - 1, 130);
        EXPECT_LE(r.y + r.height - 1, 80);
    }
}

TEST_F(ScreenTest, AnImageRecordsOnlyTheRowsItsLitPixelsChange) {
    screen.setScreenMode(9);
    static_cast<void>(screen.changes());
    screen.forgetChanges();
    // Four by three pixels, one lit (attribute 1) at (2, 1).
    std::vector<std::uint16_t> image(2 + 3 * 2, 0);
    image[0] = 4;
    image[1] = 3;
    // A row takes two words after the two of the header, so row 1 starts at word 4. The leftmost
    // pixel is bit 7, which puts pixel 2 at bit 5, 0x20.
    image[2 + 2] = 0x0020;  // row 1, plane 0: bit for pixel 2
    screen.putImageXor(10, 20, image);
    ASSERT_EQ(screen.pixel(0, 12, 21), 1);
    const auto rects = screen.changes().rects();
    ASSERT_EQ(rects.size(), 1u);
    // The image covers 4 by 3 pixels, but unlit ones leave the page as it was under XOR; what
    // remains is 10 + 2, 20 + 1.
    EXPECT_EQ(rects[0], (platform::PixelRect{12, 21, 1, 1}));
}

TEST_F(ScreenTest, DrawingOnAPageNotShownIsNoChangeOfThePicture) {
    screen.setScreenMode(9, 1, 0);
    static_cast<void>(screen.changes());
    screen.forgetChanges();
    drawGrid(screen, 8);
    screen.fillBox(0, 0, 9, 9, 3);
    // Shows that the drawing did reach page 1, so the empty record below is not for want of
    // drawing.
    EXPECT_EQ(screen.pixel(1, 0, 0), 3);
    EXPECT_TRUE(screen.changes().empty());
}

}  // namespace
}  // namespace morv::devices::screen_testing
