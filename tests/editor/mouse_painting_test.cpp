// Painting with the left mouse button, through the whole program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/temp_dir.h"

namespace morv::testing {
namespace {

namespace keys = platform::keys;

constexpr int left = 0;
constexpr int right = 1;

// A pointer position inside cell (c, r), off its grid lines.
int insideX(int c) { return 150 + 5 * c + 2; }
int insideY(int r) { return 50 + 5 * r + 2; }

std::string readout(const platform::Snapshot& s) { return s.textRow(2).substr(0, 21); }

std::string expectedReadout(int column, int row) {
    std::string text = "cursor: " + std::to_string(row + 1) + " , " + std::to_string(column + 1);
    text.resize(21, ' ');
    return text;
}

class MousePaintingTest : public EditorTest {};

TEST_F(MousePaintingTest, DragWithTheLeftButtonPaintsTheCellsItRestsOn) {
    openEditor(script, 10, 10);
    script.press(keys::f(1)).press(keys::f(1));  // colour 3
    script.pointer(insideX(2), insideY(1)).button(left, true);
    script.pointer(insideX(5), insideY(4));  // straight over (3, 2) and (4, 3)
    script.pointer(insideX(5), insideY(6)).button(left, false);
    checkpoint("dragged");
    script.pointer(insideX(8), insideY(8)).idle(2);
    checkpoint("released");
    EXPECT_TRUE(run().scriptExhausted());

    const platform::Snapshot& s = at("dragged");
    struct Cell {
        int c, r;
        bool painted;
    };
    const Cell cells[] = {{2, 1, true},  {5, 4, true},  {5, 6, true}, {3, 2, false},
                          {4, 3, false}, {5, 5, false}, {0, 0, false}};
    for (const Cell& cell : cells) {
        EXPECT_EQ(cellFilled(s, cell.c, cell.r, 3), cell.painted) << cell.c << "," << cell.r;
        EXPECT_EQ(s.pixel(40 + cell.c, 50 + cell.r), cell.painted ? 3 : 0) << cell.c << "," << cell.r;
    }
    // The block covered the grid lines; the redraw put them back, with the
    // cursor outline on the last painted cell only.
    EXPECT_TRUE(outlineAt(s, 5, 6));
    EXPECT_FALSE(outlineAt(s, 5, 4));
    EXPECT_FALSE(outlineAt(s, 0, 0));
    EXPECT_EQ(s.pixel(160, 55), 14);
    EXPECT_EQ(s.pixel(175, 70), 14);
    EXPECT_EQ(readout(s), expectedReadout(5, 6));
    EXPECT_TRUE(s.pointerVisible) << "every hide is followed by a show";

    EXPECT_EQ(at("released").pixels, s.pixels) << "with the button up a move paints nothing";
}

TEST_F(MousePaintingTest, ATapWhosePressAndReleaseArriveTogetherPaints) {
    // A touchpad's tap: both halves reach the program between two reads.
    openEditor(script, 10, 10);
    script.together(
        [](platform::Script& s) { s.pointer(insideX(3), insideY(2)).button(left, true).button(left, false); });
    script.idle(3);
    checkpoint("tapped");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_TRUE(cellFilled(at("tapped"), 3, 2, 1));
    EXPECT_EQ(at("tapped").pixel(40 + 3, 50 + 2), 1);
}

TEST_F(MousePaintingTest, ClicksFasterThanTheLoopAllPaintBeforeTheProgramWaitsAgain) {
    // Each batch is a click arriving while the program waits; the program
    // reads the reported states one a pass, and must read them all before
    // it waits for the next batch (the checkpoint comes in such a wait).
    openEditor(script, 12, 12);
    for (int c = 0; c < 10; ++c) {
        script.together(
            [c](platform::Script& s) { s.pointer(insideX(c), insideY(c)).button(left, true).button(left, false); });
    }
    checkpoint("clicked");
    EXPECT_TRUE(run().scriptExhausted());
    for (int c = 0; c < 10; ++c) {
        EXPECT_TRUE(cellFilled(at("clicked"), c, c, 1)) << "click " << c;
    }
}

TEST_F(MousePaintingTest, AStrokeThatArrivesAtOncePaintsEveryReportedCellAndNoOther) {
    openEditor(script, 10, 10);
    script.together([](platform::Script& s) {
        s.pointer(insideX(1), insideY(1)).button(left, true);
        for (const int c : {2, 3, 5}) s.pointer(insideX(c), insideY(1));  // 4 never reported
        s.button(left, false);
    });
    script.idle(8);
    checkpoint("stroke");
    EXPECT_TRUE(run().scriptExhausted());
    for (int c = 0; c <= 6; ++c) {
        const bool reported = c == 1 || c == 2 || c == 3 || c == 5;
        EXPECT_EQ(cellFilled(at("stroke"), c, 1, 1), reported) << "cell " << c;
    }
}

TEST_F(MousePaintingTest, ThePointerIsHeldToTheGrid) {
    struct Case {
        int width, height;
        int x, y;  // where the pointer is sent
        int column, row;
        int pointerX, pointerY;  // where the driver keeps it
    };
    // The last column takes only its two leftmost pixel columns, 5w + 145 and
    // 5w + 146, and nothing lies beyond them; likewise the last row.
    const Case cases[] = {
        {10, 10, 150, 50, 0, 0, 150, 50},     {10, 10, 154, 54, 0, 0, 154, 54},
        {10, 10, 155, 55, 1, 1, 155, 55},     {10, 10, 194, 94, 8, 8, 194, 94},
        {10, 10, 195, 95, 9, 9, 195, 95},     {10, 10, 196, 96, 9, 9, 196, 96},
        {10, 10, 197, 97, 9, 9, 196, 96},     {10, 10, 639, 349, 9, 9, 196, 96},
        {10, 10, 0, 0, 0, 0, 150, 50},        {10, 10, -40, -40, 0, 0, 150, 50},
        {1, 1, 152, 52, 0, 0, 151, 51},       {1, 1, 400, 300, 0, 0, 151, 51},
        {90, 49, 595, 290, 89, 48, 595, 290}, {90, 49, 596, 291, 89, 48, 596, 291},
        {90, 49, 639, 349, 89, 48, 596, 291}, {90, 49, 594, 289, 88, 47, 594, 289},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        openEditor(h.script(), c.width, c.height);
        h.script().pointer(c.x, c.y).button(left, true).button(left, false).checkpoint("painted");
        EXPECT_TRUE(runEditor(h).scriptExhausted());
        const platform::Snapshot& s = h.checkpoint("painted");
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                                  std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(s.pointerX, c.pointerX) << where;
        EXPECT_EQ(s.pointerY, c.pointerY) << where;
        EXPECT_EQ(readout(s), expectedReadout(c.column, c.row)) << where;
        EXPECT_EQ(s.pixel(40 + c.column, 50 + c.row), 1) << where;
        EXPECT_TRUE(cellFilled(s, c.column, c.row, 1)) << where;
        EXPECT_TRUE(outlineAt(s, c.column, c.row)) << where;
    }
}

// Everything of the editor screen below the header's two text rows: the
// grid, the cursor and the preview, not the swatch and its label.
std::vector<std::uint8_t> belowHeader(const platform::Snapshot& s) {
    return {s.pixels.begin() + 28 * s.width, s.pixels.end()};
}

TEST_F(MousePaintingTest, TheRightButtonTakesTheColourOfTheCellAndPaintsNothing) {
    openEditor(script, 10, 10);
    script.press(keys::f(1)).press(keys::f(1)).press(keys::keypadRight).press(keys::space);  // (1, 0) in 3
    script.press(keys::f(1)).press(keys::f(1));                                              // colour 5
    checkpoint("before");
    script.pointer(insideX(1), insideY(0)).button(right, true).idle(3);
    checkpoint("picked");
    script.pointer(insideX(6), insideY(5)).idle(3);
    checkpoint("dragged");
    script.pointer(insideX(1), insideY(0)).idle(1).button(right, false).idle(1);
    checkpoint("released");
    script.pointer(insideX(6), insideY(5)).button(left, true).button(left, false);
    checkpoint("left");
    EXPECT_TRUE(run().scriptExhausted());

    const auto swatch = [](const platform::Snapshot& s) { return s.pixel(72, 5); };
    EXPECT_EQ(swatch(at("before")), 5);
    EXPECT_EQ(swatch(at("picked")), 3) << "the colour of cell (1, 0)";
    EXPECT_EQ(swatch(at("dragged")), 0) << "held, the pick follows the pointer";
    EXPECT_EQ(swatch(at("released")), 3);
    EXPECT_EQ(at("picked").textRow(1).substr(0, 6), "color:");
    for (const char* name : {"picked", "dragged", "released"}) {
        EXPECT_EQ(belowHeader(at(name)), belowHeader(at("before"))) << name << ": nothing painted, nothing moved";
        EXPECT_TRUE(at(name).pointerVisible) << name;
    }
    EXPECT_TRUE(cellFilled(at("left"), 6, 5, 3)) << "the left button paints in the colour taken";
    EXPECT_EQ(at("left").pixel(46, 55), 3);
    EXPECT_EQ(readout(at("left")), expectedReadout(6, 5));
}

TEST_F(MousePaintingTest, TheRightButtonPicksNothingBehindADialog) {
    // The keypad arrow runs while the save message waits, on the dialog's
    // page; the right button held meanwhile takes no colour from it.
    openEditor(script, 10, 10);
    script.press(keys::f(1)).press(keys::f(1)).press(keys::space);  // (0, 0) in 3
    script.press(keys::f(1));                                       // colour 4
    script.pointer(insideX(0), insideY(0)).button(right, true).idle(1).button(right, false).idle(1);
    checkpoint("picked");
    script.press(keys::f(1)).press(keys::f(3)).line("n");  // colour 4 again; a save not made
    script.press(keys::f(3)).line("y").line("/nonexistent-dir/a.spr");
    script.button(right, true).press(keys::keypadRight).button(right, false);
    script.press(keys::escape).idle(1).press(keys::space);
    checkpoint("painted");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_EQ(at("picked").pixel(72, 5), 3);
    EXPECT_EQ(at("painted").pixel(72, 5), 4);
    EXPECT_TRUE(cellFilled(at("painted"), 1, 0, 4)) << "no pick while the dialog's page showed";
}

TEST_F(MousePaintingTest, ClicksOnADialogAreNeverPaintedOnTheEditorsPage) {
    // Cell (1, 0) is colour 3, the current colour 4. While each dialog shows,
    // a left click over cell (5, 5) and a right click over cell (1, 0).
    const TempDir dir;
    const auto clicks = [](platform::Script& s) -> platform::Script& {
        s.pointer(insideX(5), insideY(5)).button(left, true).button(left, false);
        return s.pointer(insideX(1), insideY(0)).button(right, true).button(right, false);
    };
    struct Case {
        const char* name;
        std::function<void(platform::Script&)> dialog;
    };
    const Case cases[] = {
        {"the quit question", [&](platform::Script& s) { clicks(s.press(keys::f(10))).line("n"); }},
        {"the save question", [&](platform::Script& s) { clicks(s.press(keys::f(3))).line("n"); }},
        {"the file name",
         [&](platform::Script& s) {
             clicks(s.press(keys::f(3)).line("y")).line(dir.file("a.spr")).press(keys::escape);
         }},
        {"the wait after \"have been saved.\"",
         [&](platform::Script& s) {
             clicks(s.press(keys::f(3)).line("y").line(dir.file("b.spr"))).press(keys::escape);
         }},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        s.press(keys::f(1)).press(keys::f(1)).press(keys::keypadRight).press(keys::space);  // (1, 0) in 3
        s.press(keys::f(1)).press(keys::keypadLeft).idle(2);                                // colour 4
        s.checkpoint("before");
        c.dialog(s);
        s.idle(3).checkpoint("after");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << c.name;
        const platform::Snapshot& after = h.checkpoint("after");
        EXPECT_FALSE(cellFilled(after, 5, 5, 4)) << c.name;
        EXPECT_EQ(after.pixel(45, 55), 0) << c.name;
        EXPECT_EQ(after.pixel(72, 5), 4) << c.name << ": the colour is still the one chosen";
        EXPECT_EQ(belowHeader(after), belowHeader(h.checkpoint("before"))) << c.name;
    }
}

TEST_F(MousePaintingTest, HeldButtonRepaintsTheSameCellWithoutChangingThePicture) {
    openEditor(script, 10, 10);
    script.pointer(insideX(3), insideY(3)).button(left, true).idle(1);
    checkpoint("first");
    script.idle(20);
    checkpoint("held");
    EXPECT_TRUE(run().scriptExhausted());
    EXPECT_TRUE(cellFilled(at("first"), 3, 3, 1));
    EXPECT_EQ(at("held").pixels, at("first").pixels);
    EXPECT_TRUE(at("held").pointerVisible);
}

TEST_F(MousePaintingTest, AnArrowKeyWithTheButtonDownMovesFromTheCellUnderThePointer) {
    // F10 and the arrow arrive together with the pointer over a new cell:
    // the arrow's handler runs nested at the quit dialog's first dispatch
    // point, before any main-loop pass has read the pointer, so its own mouse
    // poll paints the new cell and the cursor moves on from there.
    struct Case {
        const char* name;
        bool releaseDuringQuestion;
        int column, row;  // the cursor after the dialog
    };
    const Case cases[] = {
        {"released during the question", true, 6, 1},
        // The next pass, with the button still down, paints again and brings
        // the cursor back to the cell under the pointer.
        {"still held", false, 5, 1},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        platform::Script& s = h.script();
        openEditor(s, 10, 10);
        s.pointer(insideX(2), insideY(3)).button(left, true).idle(1);
        s.together([](platform::Script& batch) {
            batch.pointer(insideX(5), insideY(1)).press(keys::f(10)).press(keys::keypadRight);
        });
        if (c.releaseDuringQuestion) {
            s.button(left, false);
        }
        s.line("n").idle(2).checkpoint("after");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << c.name;
        const platform::Snapshot& after = h.checkpoint("after");
        EXPECT_TRUE(cellFilled(after, 2, 3, 1)) << c.name;
        EXPECT_TRUE(cellFilled(after, 5, 1, 1)) << c.name;
        EXPECT_EQ(after.pixel(45, 51), 1) << c.name;
        EXPECT_FALSE(cellFilled(after, 6, 1, 1)) << c.name;
        EXPECT_FALSE(cellFilled(after, 3, 3, 1)) << c.name << ": not moved from the old cursor cell";
        EXPECT_TRUE(outlineAt(after, c.column, c.row)) << c.name;
        EXPECT_EQ(readout(after), expectedReadout(c.column, c.row)) << c.name;
    }
}

TEST_F(MousePaintingTest, PaintingUsesTheCurrentColour) {
    openEditor(script, 16, 2);
    for (int colour = 1; colour <= 15; ++colour) {
        script.pointer(insideX(colour), insideY(1)).button(left, true).button(left, false);
        script.press(keys::f(1));
    }
    for (int i = 0; i < 15; ++i) script.press(keys::f(2));
    // Colour 0 paints over the cell that colour 15 painted.
    script.pointer(insideX(15), insideY(1)).button(left, true).button(left, false);
    checkpoint("all");
    EXPECT_TRUE(run().scriptExhausted());
    const platform::Snapshot& s = at("all");
    for (int colour = 1; colour <= 14; ++colour) {
        EXPECT_EQ(s.pixel(40 + colour, 51), colour) << colour;
        EXPECT_TRUE(cellFilled(s, colour, 1, colour)) << colour;
    }
    EXPECT_EQ(s.pixel(55, 51), 0);
    EXPECT_TRUE(cellFilled(s, 15, 1, 0));
}

}  // namespace
}  // namespace morv::testing
