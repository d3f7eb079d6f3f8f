// Screen modes, pages, palette, the frame and the start-up text mode.
#include <optional>
#include <string>

#include "devices/default_palette.h"
#include "screen_fixture.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices::screen_testing {
namespace {

using platform::Rgb6;

// Drives a Screen through mode, page, palette, cursor and frame operations and checks the state it
// reports, including what a refused call must leave alone. setScreenMode comes first wherever
// drawing is meant to work, since the screen starts in a mode that refuses it, and
// restoreStartupMode leads back there. Drawing goes to the active page while frame() shows the
// visible one; the pages share one palette but keep separate text cursors. In the tables an error
// of 0 means that the call must succeed. Operations are held as a name with a callable, so one
// test body can run them all.
struct NamedOperation {
    const char* name;
    std::function<void(Screen&)> run;
};

// The arguments are valid in the graphics modes, so in the start-up mode the mode itself is the
// only reason left for a refusal. A new drawing or text operation belongs in this list.
std::vector<NamedOperation> everyDrawingOperation() {
    return {
        {"clearScreen", [](Screen& s) { s.clearScreen(); }},
        {"setTextColour", [](Screen& s) { s.setTextColour(1); }},
        {"setPaletteEntry", [](Screen& s) { s.setPaletteEntry(1, 0); }},
        {"moveTextCursor", [](Screen& s) { s.moveTextCursor(1, 1); }},
        {"printText", [](Screen& s) { s.printText("a", PrintEnd::noEnd); }},
        {"printNumber", [](Screen& s) { s.printNumber(1, PrintEnd::noEnd); }},
        {"drawLine", [](Screen& s) { s.drawLine(0, 0, 5, 0, 1); }},
        {"drawBox", [](Screen& s) { s.drawBox(0, 0, 5, 5, 1); }},
        {"fillBox", [](Screen& s) { s.fillBox(0, 0, 5, 5, 1); }},
        {"plotPixel", [](Screen& s) { s.plotPixel(0, 0, 1); }},
        {"captureImage",
         [](Screen& s) {
             // 100 words are ample for a 6 by 6 record of 28 bytes, so the size check cannot be
             // what refuses the call.
             std::vector<std::uint16_t> buffer(100);
             s.captureImage(0, 0, 5, 5, buffer);
         }},
        {"putImageXor",
         [](Screen& s) {
             std::vector<std::uint16_t> buffer(100);
             // The header must describe a real 6 by 6 image that fits its buffer, again so that
             // only the mode can be at fault.
             buffer[0] = 6;
             buffer[1] = 6;
             s.putImageXor(0, 0, buffer);
         }},
    };
}

// The list runs twice, before the first mode is chosen and after the ending, because
// restoreStartupMode must bring back the refusals and not just the mode number.
TEST_F(ScreenTest, TheStartupTextModeRefusesEveryDrawingAndTextOperation) {
    for (const auto& op : everyDrawingOperation()) {
        EXPECT_EQ(errorOf([&] { op.run(screen); }), errors::illegalFunctionCall) << op.name;
    }
    screen.setScreenMode(13);
    screen.restoreStartupMode();
    for (const auto& op : everyDrawingOperation()) {
        EXPECT_EQ(errorOf([&] { op.run(screen); }), errors::illegalFunctionCall) << op.name << " after the ending";
    }
}

// The bell also works in the start-up mode, where drawing fails. It must not raise the change
// count, since that count stands for changes of the picture.
TEST_F(ScreenTest, BeepRingsTheBellOnceInAnyModeAndDrawsNothing) {
    screen.beep();
    EXPECT_EQ(host.bells, 1);
    screen.setScreenMode(9);
    const auto changes = screen.changeCount();
    screen.beep();
    EXPECT_EQ(host.bells, 2);
    EXPECT_EQ(litPixelCount(0), 0);
    EXPECT_EQ(screen.changeCount(), changes);
}

// The expected geometry is given as width, height, text columns, text rows, cell height, pages and
// highest attribute.
struct ModeCase {
    int mode;
    ScreenGeometry expected;
};

class ScreenModeGeometry : public ScreenTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScreenModeGeometry, EnteringAModeGivesItsGridPagesAndAClearedFrame) {
    const ModeCase& c = GetParam();
    screen.setScreenMode(c.mode);
    const ScreenGeometry& g = screen.geometry();
    EXPECT_EQ(g.width, c.expected.width);
    EXPECT_EQ(g.height, c.expected.height);
    EXPECT_EQ(g.textColumns, c.expected.textColumns);
    EXPECT_EQ(g.textRows, c.expected.textRows);
    EXPECT_EQ(g.cellHeight, c.expected.cellHeight);
    EXPECT_EQ(g.pages, c.expected.pages);
    EXPECT_EQ(g.highestAttribute, c.expected.highestAttribute);
    // Pages are stored one byte per pixel, so a page view has width * height entries, and the
    // hidden page must be blank as well.
    for (int page = 0; page < g.pages; ++page) {
        EXPECT_EQ(screen.pageView(page).size(), static_cast<std::size_t>(g.width * g.height));
        EXPECT_EQ(litPixelCount(page), 0);
    }
    const platform::Frame f = screen.frame();
    EXPECT_EQ(f.width, g.width);
    EXPECT_EQ(f.height, g.height);
    EXPECT_EQ(f.pixels.size(), static_cast<std::size_t>(g.width * g.height));
    // The frame refers to its palette through a pointer, so the tables are compared by content.
    EXPECT_EQ(*f.palette, defaultPalette());
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.textColour(), 15);
}

// The text grid follows from 8 pixel wide cells: 640 / 8 = 80 columns, and 350 / 14 = 25 rows in
// mode 9, 480 / 16 = 30 in mode 12 and 200 / 8 = 25 in mode 13.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenModeGeometry,
                         ::testing::Values(ModeCase{9, {640, 350, 80, 25, 14, 2, 15}},
                                           ModeCase{12, {640, 480, 80, 30, 16, 1, 15}},
                                           ModeCase{13, {320, 200, 40, 25, 8, 1, 255}}),
                         [](const auto& test) {
                             return nameOf({"Mode", test.param.mode});
                         });

// A starting state, the request made from it and the pages expected afterwards. An empty optional
// stands for a page the caller leaves out; toActive and toVisible are not read when an error is
// expected.
struct PageCase {
    const char* name;
    int fromMode, fromActive, fromVisible;
    int mode;
    std::optional<int> active, visible;
    int error;  // 0: expect the pages below; otherwise the old state stays
    int toActive, toVisible;
};

class ScreenPageRules : public ScreenTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ScreenPageRules, SetScreenModeSelectsModeAndPages) {
    const PageCase& c = GetParam();
    screen.setScreenMode(c.fromMode, c.fromActive, c.fromVisible);
    // The start is asserted first, since the later checks mean nothing if the screen never reached
    // the state the case describes.
    ASSERT_EQ(screen.activePage(), c.fromActive);
    ASSERT_EQ(screen.visiblePage(), c.fromVisible);
    EXPECT_EQ(errorOf([&] { screen.setScreenMode(c.mode, c.active, c.visible); }), c.error);
    if (c.error == 0) {
        EXPECT_EQ(screen.mode(), c.mode);
        EXPECT_EQ(screen.activePage(), c.toActive);
        EXPECT_EQ(screen.visiblePage(), c.toVisible);
    } else {
        EXPECT_EQ(screen.mode(), c.fromMode);
        EXPECT_EQ(screen.activePage(), c.fromActive);
        EXPECT_EQ(screen.visiblePage(), c.fromVisible);
    }
}

constexpr int illegalCall = errors::illegalFunctionCall;
const std::optional<int> none;

// Within a mode, a missing active page keeps the current one, and a missing visible page follows
// the active page if that was given, else stays. So from 0, 0 the request 1, none gives 1, 1,
// while none, 1 gives 0, 1. A change of mode starts from page 0 instead. Page numbers must be
// below the mode's page count, which is 2 in mode 9 and 1 in modes 12 and 13.
INSTANTIATE_TEST_SUITE_P(Pages, ScreenPageRules,
                         ::testing::Values(PageCase{"sameModeNoPages", 9, 0, 0, 9, none, none, 0, 0, 0},
                                           PageCase{"activeGivenVisibleFollows", 9, 0, 0, 9, 1, none, 0, 1, 1},
                                           PageCase{"bothGiven", 9, 0, 0, 9, 1, 0, 0, 1, 0},
                                           PageCase{"onlyVisibleGiven", 9, 0, 0, 9, none, 1, 0, 0, 1},
                                           PageCase{"noPagesKeepsPages", 9, 1, 1, 9, none, none, 0, 1, 1},
                                           PageCase{"backToPageZero", 9, 1, 1, 9, 0, 0, 0, 0, 0},
                                           PageCase{"modeChangeResetsPages", 9, 1, 1, 12, none, none, 0, 0, 0},
                                           PageCase{"modeChangeWithActivePage", 12, 0, 0, 9, 1, none, 0, 1, 1},
                                           PageCase{"modeChangeWithVisiblePage", 12, 0, 0, 9, none, 1, 0, 0, 1},
                                           PageCase{"modeThirteen", 9, 1, 0, 13, 0, none, 0, 0, 0},
                                           PageCase{"modeTwelveHasOnePage", 9, 0, 0, 12, 1, 1, illegalCall, 0, 0},
                                           PageCase{"modeTwelveVisibleOne", 12, 0, 0, 12, 0, 1, illegalCall, 0, 0},
                                           PageCase{"modeThirteenHasOnePage", 9, 1, 1, 13, 1, none, illegalCall, 0, 0},
                                           PageCase{"modeNineHasTwoPages", 9, 0, 0, 9, 2, none, illegalCall, 0, 0},
                                           PageCase{"negativePage", 9, 0, 0, 9, -1, none, illegalCall, 0, 0},
                                           PageCase{"unknownMode", 9, 1, 0, 10, none, none, illegalCall, 0, 0},
                                           PageCase{"startupModeCannotBeChosen", 12, 0, 0, 0, none, none, illegalCall,
                                                    0, 0}),
                         [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

TEST_F(ScreenTest, AFailedModeChangeLeavesPixelsPaletteAndCursorAlone) {
    screen.setScreenMode(12);
    screen.setPaletteEntry(3, 10);
    screen.moveTextCursor(4, 9);
    screen.fillBox(0, 0, 9, 9, 3);
    const auto pixels = pageCopy(0);
    const auto palette = screen.palette();
    // Mode 13 exists but has no page 1. The page must be checked before the mode switch clears
    // pixels, palette and cursor.
    EXPECT_EQ(errorOf([&] { screen.setScreenMode(13, 1); }), illegalCall);
    EXPECT_EQ(pageCopy(0), pixels);
    EXPECT_EQ(screen.palette(), palette);
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 9);
}

TEST_F(ScreenTest, ADialogOnPageOneLeavesPageZeroAsItWas) {
    screen.setScreenMode(9);
    screen.fillBox(10, 10, 200, 100, 6);
    screen.setTextColour(4);
    screen.moveTextCursor(3, 5);
    screen.printText("editor", PrintEnd::noEnd);
    const auto pageZero = pageCopy(0);
    // The cursor is saved after printing, so the later check compares with where the text ended
    // and not with the place it began.
    const int row = screen.cursorRow();
    const int column = screen.cursorColumn();

    screen.setScreenMode(9, 1, 1);
    // Moving to another page resets the text colour to 15. The way back does so too, which is why
    // it is 15 at the end and not the 4 set before the dialog.
    EXPECT_EQ(screen.textColour(), 15);
    screen.clearScreen();
    screen.setTextColour(2);
    screen.printText("Save sprite? (y/n)", PrintEnd::lineEnd);
    // This paints page 1 from edge to edge, so drawing that leaked to page 0 could not go
    // unnoticed.
    screen.fillBox(0, 0, 639, 349, 9);
    screen.setScreenMode(9, 0, 0);

    EXPECT_EQ(pageCopy(0), pageZero);
    // The pointers are compared because the frame is a view of the visible page's own pixels, not
    // a copy of them.
    EXPECT_EQ(screen.frame().pixels.data(), screen.pageView(0).data());
    EXPECT_EQ(screen.textColour(), 15);
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorColumn(), column);
}

// Page 1 starts at 1, 1 although page 0 stands at 5, 7, and both positions survive switching back
// and forth. The cursor belongs to the active page: the last switch leaves page 0 visible and
// still reports 3, 12.
TEST_F(ScreenTest, EachPageKeepsItsOwnTextCursor) {
    screen.setScreenMode(9);
    screen.moveTextCursor(5, 7);
    screen.setScreenMode(9, 1, 1);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.moveTextCursor(3, 12);
    screen.setScreenMode(9, 0);
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorColumn(), 7);
    screen.setScreenMode(9, 1, 0);
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 12);
}

// The three calls spell the state already in force in different ways. They must be true no-ops:
// the text colour stays 4, where a real page change would reset it to 15, and the change count
// stands still.
TEST_F(ScreenTest, SettingTheModeInForceChangesNothingAtAll) {
    screen.setScreenMode(9);
    screen.setTextColour(4);
    screen.moveTextCursor(7, 30);
    screen.fillBox(0, 0, 50, 50, 5);
    const auto pixels = pageCopy(0);
    const auto changes = screen.changeCount();
    screen.setScreenMode(9);
    screen.setScreenMode(9, 0);
    screen.setScreenMode(9, 0, 0);
    EXPECT_EQ(screen.textColour(), 4);
    EXPECT_EQ(screen.cursorRow(), 7);
    EXPECT_EQ(screen.cursorColumn(), 30);
    EXPECT_EQ(pageCopy(0), pixels);
    EXPECT_EQ(screen.changeCount(), changes);
}

TEST_F(ScreenTest, APageChangeWithinTheModeKeepsPixelsAndPaletteButResetsTextColour) {
    screen.setScreenMode(9);
    // The lowest byte is red: 0x0C is red, 0x0B green and 0x0A blue, which is the order Rgb6 lists
    // them in.
    screen.setPaletteEntry(2, 0x000A0B0C);
    screen.fillBox(0, 0, 9, 9, 2);
    screen.setTextColour(3);
    screen.setScreenMode(9, 1, 0);
    EXPECT_EQ(screen.textColour(), 15);
    EXPECT_EQ(screen.palette()[2], (Rgb6{0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(screen.pixel(0, 9, 9), 2);
}

TEST_F(ScreenTest, ModeNineAfterTwelveClearsTheScreenAndRestoresTheDefaultPalette) {
    screen.setScreenMode(12);
    screen.setPaletteEntry(6, 50);
    // The sum is blue 63, green 33 and red 48. Changing entry 0 recolours the background, so a
    // palette left over from mode 12 would show on the whole cleared page.
    screen.setPaletteEntry(0, 63 * 65536 + 33 * 256 + 48);
    screen.setTextColour(6);
    screen.moveTextCursor(10, 10);
    screen.printText("instructions", PrintEnd::noEnd);
    screen.setScreenMode(9);
    EXPECT_EQ(screen.palette(), defaultPalette());
    EXPECT_EQ(litPixelCount(0), 0);
    EXPECT_EQ(litPixelCount(1), 0);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.textColour(), 15);
}

// Page 0 stays visible while page 1 is cleared, so clearing must follow the active page. All 640 *
// 350 pixels of page 0 have to remain lit.
TEST_F(ScreenTest, ClearScreenClearsOnlyTheActivePageAndHomesItsCursor) {
    screen.setScreenMode(9);
    screen.fillBox(0, 0, 639, 349, 3);
    screen.setScreenMode(9, 1, 0);
    screen.fillBox(0, 0, 639, 349, 4);
    screen.moveTextCursor(9, 9);
    screen.clearScreen();
    EXPECT_EQ(litPixelCount(1), 0);
    EXPECT_EQ(litPixelCount(0), 640 * 350);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The 16 EGA colours follow one rule: bits 0, 1, 2 are blue, green and red at
// 42, bit 3 adds 21 to all three, and brown's green is 21.
Rgb6 egaRule(int a) {
    const int bright = (a & 8) != 0 ? 21 : 0;
    // Attribute 12 is 8 + 4, so red is 42 + 21 = 63 while green and blue are 21 each.
    const auto level = [&](int bit) { return static_cast<std::uint8_t>(((a & bit) != 0 ? 42 : 0) + bright); };
    Rgb6 c{level(4), level(2), level(1)};
    // Without this exception attribute 6 would come out as 42, 42, 0, a dark yellow. Its bright
    // partner 14 follows the rule.
    if (a == 6) {
        c.green = 21;
    }
    return c;
}

TEST_F(ScreenTest, EveryModeStartsWithTheEgaColoursInItsFirstSixteenAttributes) {
    // The modes are entered one after another on the same screen, so the colours must be in place
    // after a change of mode as well as at first entry.
    for (const int mode : {9, 12, 13}) {
        screen.setScreenMode(mode);
        for (int a = 0; a < 16; ++a) {
            EXPECT_EQ(screen.palette()[static_cast<std::size_t>(a)], egaRule(a))
                << "mode " << mode << " attribute " << a;
        }
    }
    // The colours the editor relies on, as (red, green, blue).
    const std::vector<std::pair<int, Rgb6>> named = {
        {0, {0, 0, 0}},    {1, {0, 0, 42}},   {2, {0, 42, 0}},    {6, {42, 21, 0}},
        {7, {42, 42, 42}}, {8, {21, 21, 21}}, {14, {63, 63, 21}}, {15, {63, 63, 63}},
    };
    // These literals are checked against the default table directly, independently of egaRule, so
    // a mistake in the rule cannot hide one in the table.
    for (const auto& [a, colour] : named) {
        EXPECT_EQ(defaultPalette()[static_cast<std::size_t>(a)], colour) << a;
    }
}

// Entries 16 to 31 are a grey ramp. From 32 on come nine hue rings of 24 entries, in three
// intensities of 72: 32, 104 and 176 are their starts. Within a ring blue, red and green lie 8
// apart, hence 32, 40 and 48, with yellow halfway at 44. The rings end at 32 + 9 * 24 - 1 = 247
// and the rest is black.
TEST_F(ScreenTest, ModeThirteenHasTheVgaDefaultsBeyondSixteen) {
    screen.setScreenMode(13);
    const auto& p = screen.palette();
    EXPECT_EQ(p[16], (Rgb6{0, 0, 0}));
    EXPECT_EQ(p[24], (Rgb6{28, 28, 28}));
    EXPECT_EQ(p[31], (Rgb6{63, 63, 63}));
    EXPECT_EQ(p[32], (Rgb6{0, 0, 63}));    // the bright ring starts at blue
    EXPECT_EQ(p[40], (Rgb6{63, 0, 0}));    // red
    EXPECT_EQ(p[44], (Rgb6{63, 63, 0}));   // yellow
    EXPECT_EQ(p[48], (Rgb6{0, 63, 0}));    // green
    EXPECT_EQ(p[56], (Rgb6{31, 31, 63}));  // the paler ring
    EXPECT_EQ(p[80], (Rgb6{45, 45, 63}));
    EXPECT_EQ(p[104], (Rgb6{0, 0, 28}));  // medium intensity
    EXPECT_EQ(p[176], (Rgb6{0, 0, 16}));  // low intensity
    EXPECT_EQ(p[224], (Rgb6{11, 11, 16}));
    EXPECT_EQ(p[247], (Rgb6{11, 12, 16}));  // the last ring ends one step short of blue
    for (std::size_t a = 248; a < 256; ++a) {
        EXPECT_EQ(p[a], (Rgb6{0, 0, 0})) << a;
    }
}

struct PaletteCase {
    int mode;
    int attribute;
    std::int32_t value;
    int error;
    Rgb6 expected;  // ignored when an error is expected
};

class ScreenPaletteEntry : public ScreenTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(ScreenPaletteEntry, ValueIsBlueGreenRedBytesOfSixBits) {
    const PaletteCase& c = GetParam();
    screen.setScreenMode(c.mode);
    // The palette is copied before the call, so the comparison is with the old contents and not
    // with the table being changed.
    const auto before = screen.palette();
    const auto changes = screen.changeCount();
    EXPECT_EQ(errorOf([&] { screen.setPaletteEntry(c.attribute, c.value); }), c.error);
    if (c.error != 0) {
        EXPECT_EQ(screen.palette(), before);
        return;
    }
    // The whole palette is compared, with one entry replaced, so a write that also touched a
    // neighbour fails.
    auto expected = before;
    expected[static_cast<std::size_t>(c.attribute)] = c.expected;
    EXPECT_EQ(screen.palette(), expected);
    // The value -1 leaves this freshly entered mode's palette as it was, so no growth of the count
    // is demanded for it.
    if (c.value != -1) {
        EXPECT_GT(screen.changeCount(), changes);
    }
}

// 63 * 65536 + 10 * 256 + 5 gives red 5, green 10, blue 63. A byte above 63 is refused in any
// position: 64, 0x4000 and 0x400000 each put 64 into one of the three. A set top byte and -2 are
// refused too, while -1 is accepted and gives brown its default 42, 21, 0. The attribute is
// checked even then, so 16 with -1 fails in mode 12.
INSTANTIATE_TEST_SUITE_P(
    Values, ScreenPaletteEntry,
    ::testing::Values(PaletteCase{12, 6, 50, 0, {50, 0, 0}}, PaletteCase{12, 6, 64, illegalCall, {}},
                      PaletteCase{12, 1, 63 * 65536 + 10 * 256 + 5, 0, {5, 10, 63}},
                      PaletteCase{12, 2, 0x003F3F3F, 0, {63, 63, 63}}, PaletteCase{12, 15, 0, 0, {0, 0, 0}},
                      PaletteCase{12, 6, -1, 0, {42, 21, 0}}, PaletteCase{12, 3, 0x00004000, illegalCall, {}},
                      PaletteCase{12, 3, 0x00400000, illegalCall, {}}, PaletteCase{12, 3, 0x01000000, illegalCall, {}},
                      PaletteCase{12, 3, -2, illegalCall, {}}, PaletteCase{12, 16, 0, illegalCall, {}},
                      PaletteCase{12, 16, -1, illegalCall, {}}, PaletteCase{12, -1, 0, illegalCall, {}},
                      PaletteCase{13, 255, 0x00011203, 0, {3, 18, 1}}, PaletteCase{13, 256, 0, illegalCall, {}},
                      PaletteCase{9, 14, 0x00000015, 0, {21, 0, 0}}, PaletteCase{9, 16, 0, illegalCall, {}}),
    [](const auto& test) {
        const auto& c = test.param;
        return nameOf({"Mode", c.mode, "Attribute", c.attribute, "Value", static_cast<long long>(c.value)});
    });

// Pixels store attribute numbers, and colours are looked up when the frame is shown. The entry is
// changed while page 1 is active, yet page 0, painted earlier, must turn green as well.
TEST_F(ScreenTest, APaletteChangeReachesPixelsOfEveryPage) {
    screen.setScreenMode(9);
    screen.fillBox(0, 0, 9, 9, 5);
    screen.setScreenMode(9, 1, 1);
    screen.fillBox(0, 0, 9, 9, 5);
    screen.setPaletteEntry(5, 0x00003F00);
    screen.setScreenMode(9, 0, 0);
    const platform::Frame f = screen.frame();
    EXPECT_EQ((*f.palette)[f.pixels[0]], (Rgb6{0, 63, 0}));
}

// Shared by the text colour and the cursor suites, which is why the fields have neutral names.
struct RangeCase {
    int mode;
    int first, second;  // attribute (second unused), or row and column
    int error;
};

class ScreenTextColourRange : public ScreenTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ScreenTextColourRange, AttributeMustNotExceedTheModesHighest) {
    const RangeCase& c = GetParam();
    screen.setScreenMode(c.mode);
    EXPECT_EQ(errorOf([&] { screen.setTextColour(c.first); }), c.error);
    // After a refusal the colour is still 15, the value that entering the mode sets, also in mode
    // 13 where attributes run to 255.
    EXPECT_EQ(screen.textColour(), c.error == 0 ? c.first : 15);
}

// The limits are tried from both sides: 15 and 16 in modes 9 and 12, 255 and 256 in mode 13. Zero
// is a valid colour and -1 is not.
INSTANTIATE_TEST_SUITE_P(Attributes, ScreenTextColourRange,
                         ::testing::Values(RangeCase{9, 0, 0, 0}, RangeCase{9, 15, 0, 0},
                                           RangeCase{9, 16, 0, illegalCall}, RangeCase{12, 15, 0, 0},
                                           RangeCase{12, 16, 0, illegalCall}, RangeCase{13, 255, 0, 0},
                                           RangeCase{13, 256, 0, illegalCall}, RangeCase{9, -1, 0, illegalCall}),
                         [](const auto& test) {
                             const auto& c = test.param;
                             return nameOf({"Mode", c.mode, "Colour", c.first});
                         });

class ScreenCursorRange : public ScreenTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ScreenCursorRange, RowAndColumnMustLieOnTheTextGrid) {
    const RangeCase& c = GetParam();
    screen.setScreenMode(c.mode);
    // The start of 2, 3 differs from the home position 1, 1, so a refused move that reset the
    // cursor is noticed. For 1, 81 the row alone would be valid, and it still must not be taken
    // over.
    screen.moveTextCursor(2, 3);
    EXPECT_EQ(errorOf([&] { screen.moveTextCursor(c.first, c.second); }), c.error);
    EXPECT_EQ(screen.cursorRow(), c.error == 0 ? c.first : 2);
    EXPECT_EQ(screen.cursorColumn(), c.error == 0 ? c.second : 3);
}

// Rows and columns count from 1, so 0 is refused and the last cell is the grid size itself: 25, 80
// in mode 9, 30, 80 in mode 12 and 25, 40 in mode 13.
INSTANTIATE_TEST_SUITE_P(Positions, ScreenCursorRange,
                         ::testing::Values(RangeCase{9, 1, 1, 0}, RangeCase{9, 25, 80, 0},
                                           RangeCase{9, 26, 1, illegalCall}, RangeCase{9, 0, 1, illegalCall},
                                           RangeCase{9, 1, 0, illegalCall}, RangeCase{9, 1, 81, illegalCall},
                                           RangeCase{12, 30, 80, 0}, RangeCase{12, 31, 80, illegalCall},
                                           RangeCase{13, 25, 40, 0}, RangeCase{13, 25, 41, illegalCall},
                                           RangeCase{13, 26, 40, illegalCall}),
                         [](const auto& test) {
                             const auto& c = test.param;
                             return nameOf({"Mode", c.mode, "Row", c.first, "Column", c.second});
                         });

// A named operation run on a fresh mode 9 screen, where page 0 is both active and visible.
struct ChangeCase {
    const char* name;
    std::function<void(Screen&)> run;
};

class ScreenChangeCount : public ScreenTest, public ::testing::WithParamInterface<ChangeCase> {};

// Only growth is required, not an exact step, so an operation may raise the count more than once.
// It must grow even when no pixel ends up different, as when a blank page is cleared.
TEST_P(ScreenChangeCount, GrowsWhenTheVisiblePictureMayChange) {
    screen.setScreenMode(9);
    const auto before = screen.changeCount();
    GetParam().run(screen);
    EXPECT_GT(screen.changeCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ScreenChangeCount,
    ::testing::Values(ChangeCase{"clearScreen", [](Screen& s) { s.clearScreen(); }},
                      ChangeCase{"printText", [](Screen& s) { s.printText("x", PrintEnd::noEnd); }},
                      ChangeCase{"printNumber", [](Screen& s) { s.printNumber(7, PrintEnd::noEnd); }},
                      ChangeCase{"scrolling",
                                 [](Screen& s) {
                                     // The text is empty and the page blank, so the picture looks
                                     // the same afterwards; the count has to grow all the same.
                                     s.moveTextCursor(24, 1);
                                     s.printText("", PrintEnd::lineEnd);
                                 }},
                      ChangeCase{"drawLine", [](Screen& s) { s.drawLine(0, 0, 9, 0, 1); }},
                      ChangeCase{"drawBox", [](Screen& s) { s.drawBox(0, 0, 9, 9, 1); }},
                      ChangeCase{"fillBox", [](Screen& s) { s.fillBox(0, 0, 9, 9, 1); }},
                      ChangeCase{"plotPixel", [](Screen& s) { s.plotPixel(1, 1, 1); }},
                      ChangeCase{"putImageXor",
                                 [](Screen& s) {
                                     // A 1 by 1 record is two header words and four one-byte
                                     // strips, so four words hold it exactly.
                                     std::vector<std::uint16_t> image(2 + 2, 0);
                                     image[0] = 1;
                                     image[1] = 1;
                                     // The low byte comes first, so 0x80 is the strip of plane 0
                                     // and its top bit is the leftmost pixel. The image is one
                                     // pixel of attribute 1.
                                     image[2] = 0x0080;
                                     s.putImageXor(0, 0, image);
                                 }},
                      ChangeCase{"setPaletteEntry", [](Screen& s) { s.setPaletteEntry(1, 0); }},
                      ChangeCase{"visiblePage", [](Screen& s) { s.setScreenMode(9, 0, 1); }},
                      ChangeCase{"mode", [](Screen& s) { s.setScreenMode(13); }},
                      ChangeCase{"ending", [](Screen& s) { s.restoreStartupMode(); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

// Page 1 is filled while page 0 is shown, so the frame must stay blank. Making page 1 visible then
// has to reveal the pixels already drawn, without drawing them again.
TEST_F(ScreenTest, TheFrameIsTheVisiblePageWhileDrawingGoesToTheActiveOne) {
    screen.setScreenMode(9, 1, 0);
    screen.fillBox(0, 0, 639, 349, 12);
    const platform::Frame shown = screen.frame();
    EXPECT_EQ(shown.pixels.data(), screen.pageView(0).data());
    EXPECT_EQ(litPixelCount(0), 0);
    screen.setScreenMode(9, 1, 1);
    EXPECT_EQ(screen.frame().pixels[0], 12);
    EXPECT_EQ(screen.frame().pixels.size(), 640u * 350u);
}

TEST_F(ScreenTest, BeforeTheFirstModeAndAfterTheEndingTheFrameIsBlack) {
    // Blackness is judged through the palette, not by attribute 0: a non-zero attribute passes if
    // its entry is black. Rgb6{} has all three components at zero.
    const auto isBlack = [](const platform::Frame& f) {
        for (const std::uint8_t a : f.pixels) {
            if ((*f.palette)[a] != Rgb6{}) {
                return false;
            }
        }
        return true;
    };
    // A frame is available before any mode is set. It has the size of mode 9, so a caller can show
    // it without a special case for the start.
    platform::Frame f = screen.frame();
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 350);
    EXPECT_EQ(f.pixels.size(), 640u * 350u);
    EXPECT_TRUE(isBlack(f));

    screen.setScreenMode(13);
    screen.setTextColour(15);
    screen.printText("Bye", PrintEnd::lineEnd);
    screen.restoreStartupMode();
    EXPECT_EQ(screen.mode(), 0);
    // The frame is fetched anew, because the earlier one describes a 640 by 350 picture. After the
    // ending the size stays that of the last mode, 320 by 200, although mode() is 0 and the text
    // printed before must no longer show.
    f = screen.frame();
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 200);
    EXPECT_EQ(f.pixels.size(), 320u * 200u);
    EXPECT_TRUE(isBlack(f));
}

}  // namespace
}  // namespace morv::devices::screen_testing
