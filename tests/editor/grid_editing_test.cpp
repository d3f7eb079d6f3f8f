// The grid, the cursor and the keyboard commands, through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.h"
#include "support/frame_probes.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;

std::string readout(const platform::Snapshot& s) { return s.textRow(2).substr(0, 21); }

// Padding to the full 21 columns makes the comparison cover the blanks too, so characters left
// over from an earlier readout fail it.
std::string expectedReadout(const std::string& text) { return padded(text, 21); }

class GridEditingTest : public EditorTest {};

// The readout gives the row first and counts from 1. One right and two down from the corner is
// column 1, row 2 counted from 0, hence "3 , 2". The second group nets nothing sideways and one
// up, hence "2 , 2".
TEST_F(GridEditingTest, BothKindsOfArrowKeysMoveTheCursorAndTheReadout) {
    openEditor(script, 10, 10);
    script.press(keys::keypadRight).press(keys::keypadDown).press(keys::keypadDown);
    checkpoint("keypad");
    script.press(keys::right).press(keys::down).press(keys::left).press(keys::up).press(keys::up);
    checkpoint("arrows");
    EXPECT_TRUE(run().scriptExhausted());

    const platform::Snapshot& keypad = at("keypad");
    EXPECT_EQ(readout(keypad), expectedReadout("cursor: 3 , 2"));
    EXPECT_TRUE(outlineAt(keypad, 1, 2));
    EXPECT_FALSE(outlineAt(keypad, 0, 0));
    EXPECT_EQ(keypad.pixel(150, 50), 14) << "the old outline is yellow grid again";

    const platform::Snapshot& arrows = at("arrows");
    EXPECT_EQ(readout(arrows), expectedReadout("cursor: 2 , 2"));
    EXPECT_TRUE(outlineAt(arrows, 1, 1));
}

TEST_F(GridEditingTest, TheCursorStaysOnTheGridAtEveryEdge) {
    struct Case {
        const char* name;
        platform::PcKey key;
        // Enough moves to reach the edge under test: on the 4 by 3 grid, 3 right reach the last
        // column and 2 down the last row.
        int startColumns, startRows;  // moves right and down first
        std::string readout;
    };
    const Case cases[] = {
        {"keypad up at row 0", keys::keypadUp, 0, 0, "cursor: 1 , 1"},
        {"keypad left at column 0", keys::keypadLeft, 0, 0, "cursor: 1 , 1"},
        {"keypad right at the last column", keys::keypadRight, 3, 0, "cursor: 1 , 4"},
        {"keypad down at the last row", keys::keypadDown, 0, 2, "cursor: 3 , 1"},
        {"arrow up at row 0", keys::up, 0, 0, "cursor: 1 , 1"},
        {"arrow left at column 0", keys::left, 0, 0, "cursor: 1 , 1"},
        {"arrow right at the last column", keys::right, 3, 0, "cursor: 1 , 4"},
        {"arrow down at the last row", keys::down, 0, 2, "cursor: 3 , 1"},
    };
    for (const Case& c : cases) {
        // A fresh host for each case, so the cursor starts from the top left corner again.
        platform::HeadlessHost h;
        openEditor(h.script(), 4, 3);
        for (int i = 0; i < c.startColumns; ++i) h.script().press(keys::keypadRight);
        for (int i = 0; i < c.startRows; ++i) h.script().press(keys::keypadDown);
        h.script().checkpoint("before");
        // Far more presses than any edge allows: the 31st press used to end the program.
        for (int i = 0; i < 40; ++i) h.script().press(c.key);
        h.script().checkpoint("after");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << c.name;
        EXPECT_EQ(readout(h.checkpoint("after")), expectedReadout(c.readout)) << c.name;
        // Compares the whole screen, so a refused move may not leave any trace, not just an
        // unchanged readout.
        EXPECT_EQ(h.checkpoint("after").pixels, h.checkpoint("before").pixels) << c.name;
    }
}

// "cursor: 10 , 10" has 15 characters and "cursor: 9 , 9" has 13. If the tail weren't blanked, the
// row would read "cursor: 9 , 910".
TEST_F(GridEditingTest, AShorterReadoutLeavesNoTailOfTheLongerOne) {
    openEditor(script, 10, 10);
    for (int i = 0; i < 9; ++i) script.press(keys::keypadRight).press(keys::keypadDown);
    checkpoint("far");
    script.press(keys::keypadLeft).press(keys::keypadUp);
    checkpoint("near");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(readout(at("far")), expectedReadout("cursor: 10 , 10"));
    EXPECT_EQ(readout(at("near")), expectedReadout("cursor: 9 , 9"));
}

TEST_F(GridEditingTest, SpaceBarPaintsTheCellAndItsPreviewPixel) {
    openEditor(script, 10, 10);
    script.press(keys::keypadRight).press(keys::space);
    checkpoint("painted");
    script.press(keys::keypadDown);
    checkpoint("moved");
    EXPECT_TRUE(run().scriptExhausted());

    const platform::Snapshot& painted = at("painted");
    // Cells are 5 pixels apart but a painted block is 6 wide, as it covers the grid lines on both
    // sides: cell (1, 0) is x 155 to 160 and y 50 to 55.
    for (int y = 50; y <= 55; ++y) {
        for (int x = 155; x <= 160; ++x) {
            EXPECT_EQ(painted.pixel(x, y), 1) << x << "," << y;
        }
    }
    EXPECT_EQ(painted.pixel(41, 50), 1);
    EXPECT_EQ(painted.pixel(40, 50), 0);

    const platform::Snapshot& moved = at("moved");
    // Moving off the cell redraws its border, so the block's edge turns back to grid while the
    // pixels within it stay painted.
    EXPECT_EQ(moved.pixel(155, 50), 14) << "border yellow again";
    EXPECT_EQ(moved.pixel(157, 52), 1) << "inside keeps the colour";
    EXPECT_EQ(moved.pixel(41, 50), 1);
    EXPECT_TRUE(outlineAt(moved, 1, 1));
}

TEST_F(GridEditingTest, ColourCommandsStayWithinZeroToFifteen) {
    struct Case {
        int f1, f2;
        int colour;
    };
    // The colour starts at 1, so 14 presses of F1 reach 15. Presses past a limit are dropped, not
    // stored up: after 20 F1 the colour is 15, and 3 F2 give 12.
    const Case cases[] = {{0, 0, 1}, {1, 0, 2}, {14, 0, 15}, {20, 0, 15}, {0, 1, 0}, {0, 5, 0}, {20, 3, 12}};
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        openEditor(h.script(), 5, 5);
        for (int i = 0; i < c.f1; ++i) h.script().press(keys::f(1));
        for (int i = 0; i < c.f2; ++i) h.script().press(keys::f(2));
        h.script().press(keys::space).checkpoint("swatch");
        EXPECT_TRUE(runEditor(h).scriptExhausted());
        const platform::Snapshot& s = h.checkpoint("swatch");
        EXPECT_EQ(s.pixel(72, 5), c.colour) << c.f1 << " F1, " << c.f2 << " F2";
        EXPECT_EQ(s.pixel(64, 0), 15);
        EXPECT_EQ(s.pixel(152, 52), c.colour) << "painted in the new colour";
        EXPECT_EQ(s.pixel(40, 50), c.colour);
        // The label starts as "Color:" and is redrawn in lower case by the first F1 or F2, even
        // when the colour is already at its limit.
        EXPECT_EQ(s.textRow(1).substr(0, 6), c.f1 + c.f2 == 0 ? "Color:" : "color:");
    }
}

TEST_F(GridEditingTest, HeldArrowKeyMovesOncePerRepeat) {
    openEditor(script, 10, 10);
    script.keyDown(keys::keypadRight);
    // The first keyDown and the 4 repeats make 5 moves, from column 1 to column 6; the release
    // adds none.
    for (int i = 0; i < 4; ++i) script.keyDown(keys::keypadRight, {}, /*repeat=*/true);
    script.keyUp(keys::keypadRight);
    checkpoint("held");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(readout(at("held")), expectedReadout("cursor: 1 , 6"));
}

TEST_F(GridEditingTest, UnboundKeysDoNothing) {
    openEditor(script, 6, 6);
    checkpoint("before");
    // F1, F2, F3 and F10 are left out because they change the colour, save and quit. F5 may be
    // here since its pattern is reported in the snapshot's backdrop, while this test compares
    // pixels.
    for (int f : {4, 5, 6, 7, 8, 9, 11, 12}) script.press(keys::f(f));
    script.type("abc").press(keys::enter).press(keys::home);
    checkpoint("after");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("after").pixels, at("before").pixels);
}

}  // namespace
}  // namespace morv::testing
