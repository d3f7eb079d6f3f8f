// The instruction screen, the size prompt and the editor screen, driven
// through the whole program on the headless host.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/error.h"
#include "editor/program.h"
#include "support/editor_fixture.h"
#include "support/frame_probes.h"
#include "support/wrapped_host.h"

namespace morv::testing {
namespace {

using platform::keys::backspace;
using platform::keys::enter;
using platform::keys::space;

class StartupTest : public EditorTest {};

TEST_F(StartupTest, InstructionScreenTextAttributesAndPalette) {
    // No key is pressed before this, so the screen is caught while it waits.
    checkpoint("instructions");
    EXPECT_TRUE(run().scriptExhausted());
    const platform::Snapshot& s = at("instructions");
    ASSERT_EQ(s.width, 640);
    ASSERT_EQ(s.height, 480);

    struct Row {
        int row;
        std::string text;
        int attribute;  // of the first glyph, 0 for an empty row
    };
    // The strings must match the screen letter for letter, with its spelling and its doubled
    // spaces. Correcting a word here alone makes the test fail.
    const Row rows[] = {
        {1, "                        MORVANTILUX intructions By QEV", 2},
        {2, "                        =======================", 6},
        {3, "", 0},
        {4, "     The first  thing you have to do is to set the  array  amplitude, put", 1},
        {5, "x and the y (maximun 49) separated with a (,). Then you can start editing", 2},
        {6, "your sprite.", 3},
        {8, "     You can use the mouse or  arrows  to  move the cursor, and press the ", 3},
        {9, "left button or the espace-bar to fil the array. When you have finised you ", 4},
        {10, "save your sprite. ", 5},
        {12, "     Then you can load this sprite using this simple BAS program:  ", 6},
        {14, "         SCREEN 12", 6},
        {16, "         DIM arrayname(arrayleng)          'arrayleng will be x * y", 6},
        {17, "         DEFSEG=VARSEG(arrayname(0)) ", 6},
        {18, "         BLOAD spritename,0    'please write the sprite name in quotation marks", 6},
        {19, "         DEFSEG", 6},
        {21, "         PUT (x,y),arrayname", 6},
        {23, "     I think this is the easyest  way to make a sprite.", 8},
        {24, "     Realy easy! ", 9},
        {25, "                                                                Made By QEV", 9},
        {26, " If you want to contact me: E-mail: morvantilux@example.org", 9},
        {27, " My page at: https://morvantilux.example.org/", 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(s.textRow(r.row), padded(r.text)) << "row " << r.row;
        // Finds the first glyph, as a blank has no colour to see. An empty row gives `npos` and
        // skips the attribute check, and the added 1 turns the index into a column counted from 1.
        const std::size_t first = r.text.find_first_not_of(' ');
        if (first != std::string::npos) {
            EXPECT_EQ(s.textAttribute(r.row, static_cast<int>(first) + 1), r.attribute) << "row " << r.row;
        }
    }
    // This row changes colour part of the way along, from 9 to 6, and the loop above looks only at
    // its first glyph.
    EXPECT_EQ(s.textAttribute(26, 30), 6) << "the e-mail part of row 26";
    // Together with the rows in the table these make up all 30 rows of the screen, so stray text
    // anywhere would be noticed.
    for (const int empty : {3, 7, 11, 13, 15, 20, 22, 28, 29, 30}) {
        EXPECT_EQ(s.textRow(empty), padded("")) << "row " << empty;
    }

    struct Colour {
        int attribute;
        Rgb rgb;
    };
    // Each component runs from 0 to 63. Attributes 1 to 9 follow the rule (5n, 5n, 63), so 4 gives
    // (20, 20, 63), except for 6, which is the dark red (50, 0, 0).
    const Colour palette[] = {
        {0, {48, 33, 63}},  {1, {5, 5, 63}},    {2, {10, 10, 63}},  {3, {15, 15, 63}},
        {4, {20, 20, 63}},  {5, {25, 25, 63}},  {6, {50, 0, 0}},    {7, {35, 35, 63}},
        {8, {40, 40, 63}},  {9, {45, 45, 63}},  {10, {21, 63, 21}}, {11, {21, 63, 63}},
        {12, {63, 21, 21}}, {13, {63, 21, 63}}, {14, {63, 63, 21}}, {15, {63, 63, 63}},
    };
    for (const Colour& c : palette) {
        EXPECT_EQ(paletteColour(s, c.attribute), c.rgb) << "attribute " << c.attribute;
    }
}

TEST_F(StartupTest, KeysThatTypeNothingLeaveTheInstructionsToo) {
    const std::pair<const char*, platform::PcKey> cases[] = {{"Pause", platform::keys::pause},
                                                             {"Left Shift", platform::keys::leftShift}};
    for (const auto& [name, key] : cases) {
        platform::HeadlessHost h;
        // These keys produce no character, so the instructions must end on the key press itself
        // and not on typed text.
        h.script().press(key).idle(1).checkpoint("left");
        EXPECT_TRUE(runEditor(h).scriptExhausted()) << name;
        EXPECT_EQ(h.checkpoint("left").textRow(1), padded("Set the size for the sprite (x,y): ")) << name;
    }
}

TEST_F(StartupTest, EnterThatEndsTheInstructionsIsAnEmptyAnswer) {
    // One press does two things: it leaves the instructions and is then read by the size prompt as
    // an empty line. That brings the complaint and a second prompt without another key.
    script.press(enter);
    checkpoint("redo");
    EXPECT_TRUE(run().scriptExhausted());
    const platform::Snapshot& s = at("redo");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 350);
    EXPECT_EQ(s.textRow(1), padded("Set the size for the sprite (x,y): "));
    EXPECT_EQ(s.textRow(2), padded(""));
    EXPECT_EQ(s.textRow(3), padded("Redo from start"));
    EXPECT_EQ(s.textRow(4), padded("Set the size for the sprite (x,y): "));
    EXPECT_EQ(s.textAttribute(1, 1), 15);
}

TEST_F(StartupTest, SizesOutsideTheLimitsAreRefusedAndAskedAgain) {
    struct Case {
        const char* answer;
        const char* message;
    };
    // The limits are tested one step outside, at 91 and 50 and at 0, with each side wrong alone
    // and both wrong together. One bad side is enough for a refusal, as 90,-400 shows.
    const Case cases[] = {
        {"91,1", "not bigger than 90,49"}, {"1,50", "not bigger than 90,49"}, {"91,50", "not bigger than 90,49"},
        {"0,5", "not smaller than 1,1"},   {"-1,5", "not smaller than 1,1"},  {"5,0", "not smaller than 1,1"},
        {"0,0", "not smaller than 1,1"},   {"-5,-5", "not smaller than 1,1"}, {"90,-400", "not smaller than 1,1"},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost h;
        // The space that leaves the instructions also lands in the size prompt, so a backspace
        // removes it before the answer is typed.
        h.script().press(space).press(backspace).line(c.answer).checkpoint("refused").press(space).checkpoint("again");
        EXPECT_TRUE(runEditor(h).scriptExhausted());
        const platform::Snapshot& refused = h.checkpoint("refused");
        EXPECT_EQ(refused.textRow(1), padded(c.message)) << c.answer;
        EXPECT_EQ(refused.textRow(2), padded("")) << c.answer;
        // The space that ended the wait is the first character of the next answer.
        EXPECT_EQ(h.checkpoint("again").textRow(1), padded("Set the size for the sprite (x,y):  ")) << c.answer;
    }
}

TEST_F(StartupTest, EditorScreenLayout) {
    openEditor(script, 10, 10);
    checkpoint("editor");
    EXPECT_TRUE(run().scriptExhausted());
    const platform::Snapshot& s = at("editor");
    ASSERT_EQ(s.height, 350);

    // Header bar: its right edge at x = 640 is off the screen.
    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(s.pixel(x, 28), 14) << x;
        ASSERT_EQ(s.pixel(x, 30), 14) << x;
        // The bar is three pixels high: yellow lines at y = 28 and 30, with fill 7 between them.
        // On the middle line only the left edge at x = 0 is yellow.
        ASSERT_EQ(s.pixel(x, 29), x == 0 ? 14 : 7) << x;
    }
    // Colour swatch: outline 15 around attribute 1.
    EXPECT_EQ(s.pixel(64, 0), 15);
    // The two corners of the swatch, (64, 0) and (80, 10), both belong to the outline. The pixels
    // at x = 63 and 81 lie just outside and must stay black.
    EXPECT_EQ(s.pixel(80, 10), 15);
    EXPECT_EQ(s.pixel(72, 5), 1);
    EXPECT_EQ(s.pixel(63, 5), 0);
    EXPECT_EQ(s.pixel(81, 5), 0);

    EXPECT_EQ(s.textRow(1).substr(0, 6), "Color:");
    // Text is compared only in columns 1 to 6 and from 22 on, since the swatch covers columns 9 to
    // 11 at 8 pixels each. The rest of the 80 columns is 59 wide.
    EXPECT_EQ(s.textRow(1).substr(21), padded("(F1) color +   (F2) color -    (F3) save", 59));
    EXPECT_EQ(s.textRow(2), padded("cursor: 1 , 1        (F10) quit   "));

    // Preview frame one pixel outside the 10 by 10 preview.
    for (int i = 39; i <= 50; ++i) {
        // One index serves both directions. It is x for the upper and lower edges, and 10 more
        // than it is y for the sides, so 39 to 50 becomes 49 to 60.
        EXPECT_EQ(s.pixel(i, 49), 8) << i;
        EXPECT_EQ(s.pixel(i, 60), 8) << i;
        EXPECT_EQ(s.pixel(39, i + 10), 8) << i;
        EXPECT_EQ(s.pixel(50, i + 10), 8) << i;
    }
    EXPECT_EQ(s.pixel(40, 50), 0);

    // Grid lines every fifth pixel; the cursor outline light red on cell (0, 0).
    for (int i = 0; i <= 10; ++i) {
        // The lines at x = 190 and y = 90 are the ninth of each direction, 150 + 5 * 8 and 50 + 5
        // * 8. They are far enough from cell (0, 0) that its red outline does not cover them.
        EXPECT_EQ(s.pixel(190, 50 + 5 * i), 14) << i;
        EXPECT_EQ(s.pixel(150 + 5 * i, 90), 14) << i;
    }
    // Ten cells of 5 pixels end on the lines at x = 200 and y = 100, so the next pixel is already
    // outside the grid.
    EXPECT_EQ(s.pixel(201, 50), 0);
    EXPECT_EQ(s.pixel(150, 101), 0);
    for (int i = 0; i <= 5; ++i) {
        // The outline is 6 pixels long on each side because it lies on the grid lines at both ends
        // of the cell, 150 and 155. Beyond it, at 156, the line is yellow again.
        EXPECT_EQ(s.pixel(150 + i, 50), 12) << i;
        EXPECT_EQ(s.pixel(150 + i, 55), 12) << i;
        EXPECT_EQ(s.pixel(150, 50 + i), 12) << i;
        EXPECT_EQ(s.pixel(155, 50 + i), 12) << i;
    }
    EXPECT_EQ(s.pixel(156, 50), 14);
    EXPECT_EQ(s.pixel(152, 52), 0);
    EXPECT_TRUE(s.pointerVisible);
}

TEST_F(StartupTest, KeypadDigitsAreTypedIntoTheSizePrompt) {
    // With Num Lock on the keypad types digits; keypad 8 is also the trapped
    // cursor-up key, but trapping is not on while the size is asked.
    const platform::KeyModifiers numLock{.numLock = true};
    script.press(space).press(backspace);
    // The key is sent with scan code 0x48 and the character 8 together, so the prompt has to go by
    // the character.
    script.typed({0x48}, '8', numLock).type(",").typed({0x48}, '8', numLock).press(enter);
    checkpoint("editor");
    EXPECT_TRUE(run().scriptExhausted());
    const platform::Snapshot& s = at("editor");
    // An 8 by 8 preview frame: (39, 49) to (48, 58).
    EXPECT_EQ(s.pixel(48, 58), 8);
    EXPECT_EQ(s.pixel(49, 58), 0);
}

// The headless host without a mouse, keeping the text row 3 of every
// frame presented: the program ends right after it prints there.
class NoMouseHost final : public WrappedHeadlessHost {
public:
    NoMouseHost() : WrappedHeadlessHost(/*mousePresent=*/false) {}

    std::vector<std::string> rowThree;

    void present(const platform::Frame& frame) override {
        // The frame has to be handed on first: `current()` is read on the next line and must
        // already show it.
        inner.present(frame);
        rowThree.push_back(inner.current().textRow(3));
    }
};

TEST_F(StartupTest, MouseNotFoundEndsTheProgram) {
    NoMouseHost noMouse;
    openEditor(noMouse.inner.script(), 10, 10);
    // Stays empty if the program returns without throwing, and the comparison below then fails.
    std::optional<devices::EndReason> ending;
    try {
        editor::runProgram(noMouse);
    } catch (const devices::EndSignal& end) {
        ending = end.reason;
    }
    EXPECT_EQ(ending, devices::EndReason::noMouse);
    // Below the readout, at column 1, in the last picture before the end
    // (the rest of the row is the editor screen's drawing).
    ASSERT_GE(noMouse.rowThree.size(), 2u);
    // The last frame is presented after the message's own, so the one before it is read. The size
    // check above keeps this index from going below zero.
    EXPECT_EQ(noMouse.rowThree[noMouse.rowThree.size() - 2].substr(0, 15), "Mouse not found");
}

}  // namespace
}  // namespace morv::testing
