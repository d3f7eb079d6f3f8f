// What reaches the host when the picture changes: only the rectangles whose
// pixels changed, and the whole picture after a page flip.
#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;

bool inside(const platform::PixelRect& r, int x1, int y1, int x2, int y2) {
    return r.x >= x1 && r.y >= y1 && r.x + r.width - 1 <= x2 && r.y + r.height - 1 <= y2;
}

class PresentingTest : public EditorTest {};

TEST_F(PresentingTest, ACursorMovePresentsTheTwoOutlinesAndTheReadoutOnly) {
    openEditor(script, 90, 49);
    script.idle(2).press(keys::keypadRight).idle(1);
    EXPECT_TRUE(run().scriptExhausted());
    const auto& changed = host.lastChanged();
    ASSERT_FALSE(changed.empty());
    int area = 0;
    for (const platform::PixelRect& r : changed) {
        area += r.width * r.height;
        // The outlines of cells (0, 0) and (1, 0), or the readout on text row 2.
        EXPECT_TRUE(inside(r, 150, 50, 160, 55) || inside(r, 0, 14, 639, 27))
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_LT(area, 2000) << "a grid of 450 by 245 pixels was drawn again, but little of it changed";
}

TEST_F(PresentingTest, AMousePaintPresentsTheCellAndItsPreviewPixelApart) {
    // Cell (60, 40) lies far from its preview pixel (100, 90) and from the
    // cursor's old outline at (0, 0); nothing between them changes.
    openEditor(script, 90, 49);
    script.idle(2).pointer(150 + 5 * 60 + 2, 50 + 5 * 40 + 2).idle(2).button(0, true).idle(1);
    EXPECT_TRUE(run().scriptExhausted());
    ASSERT_EQ(host.current().pixel(100, 90), 1) << "the click painted no preview pixel";
    const auto& changed = host.lastChanged();
    ASSERT_FALSE(changed.empty());
    int area = 0;
    for (const platform::PixelRect& r : changed) {
        area += r.width * r.height;
        EXPECT_TRUE(inside(r, 450, 250, 455, 255) || inside(r, 100, 90, 100, 90) || inside(r, 150, 50, 155, 55) ||
                    inside(r, 0, 14, 639, 27))
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_LT(area, 2000);
}

TEST_F(PresentingTest, APageFlipPresentsTheWholePicture) {
    // The same run twice, the second with F3's question on page 1 at its end.
    openEditor(script, 8, 8);
    script.idle(2);
    platform::HeadlessHost flipped;
    openEditor(flipped.script(), 8, 8);
    flipped.script().idle(2).press(keys::f(3)).idle(1);
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_TRUE(runEditor(flipped).scriptExhausted());
    EXPECT_EQ(flipped.wholePresentCount(), host.wholePresentCount() + 1);
    EXPECT_NE(flipped.current().textRow(1), host.current().textRow(1));
}

TEST_F(PresentingTest, NothingIsPresentedWhenNothingChanged) {
    openEditor(script, 8, 8);
    script.idle(2);
    checkpoint("before");
    script.idle(20);
    EXPECT_TRUE(run().scriptExhausted());
    const int presents = host.presentCount();
    platform::HeadlessHost shorter;
    openEditor(shorter.script(), 8, 8);
    shorter.script().idle(2);
    EXPECT_TRUE(runEditor(shorter).scriptExhausted());
    EXPECT_EQ(presents, shorter.presentCount()) << "twenty polls that change nothing present nothing";
}

}  // namespace
}  // namespace morv::testing
