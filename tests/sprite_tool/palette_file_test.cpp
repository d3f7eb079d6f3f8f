// Palette files: 16 lines of R G B levels 0 to 63, read by topng, frompng and
// the loader program; a malformed one is named by its line.
#include <gtest/gtest.h>

#include "palette_file.h"
#include "reference_files.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

namespace ref = reference;

// Attribute a gets the levels a, 2a + 1, 63 - a (red, green, blue).
std::string rampPalette() {
    std::string text = "# red green blue\n";
    // All levels stay within 0 to 63: at a = 15 the line is "15 31 48". Red differs on every line,
    // so no two attributes share a colour and mapping back is unambiguous.
    for (int a = 0; a < 16; ++a) {
        text += std::to_string(a) + " " + std::to_string(2 * a + 1) + " " + std::to_string(63 - a) + "\n";
    }
    return text;
}

// (c * 255 + 31) / 63, worked out for the levels used.
std::uint8_t eightBit(int level) { return static_cast<std::uint8_t>((level * 255 + 31) / 63); }

// Alpha is 255 because the tests compare these values with whole RGBA pixels. Attribute 5 has the
// levels 5, 11, 58 and becomes (20, 45, 235).
Rgba8 rampColour(int a) { return {eightBit(a), eightBit(2 * a + 1), eightBit(63 - a), 255}; }

// One text mixes the freedoms of the format: an indented comment, an empty line, tabs beside
// spaces, a comment after the levels, CR LF line ends and a last line with no line break.
TEST(PaletteText, CommentsBlankLinesAndTabsAreAllowed) {
    std::string text = "  # comment\n\n";
    for (int a = 0; a < 16; ++a) {
        text += std::to_string(a) + "\t 0 63 # attribute " + std::to_string(a) + "\r\n";
    }
    text += "# the end, without a line break";
    const PaletteText p = parsePalette(text);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.levels[7], (platform::Rgb6{7, 0, 63}));
    // Green is 0 here, so this pins the weights of the other two levels: blue counts 65536 and red
    // counts 1, which gives 4128775.
    EXPECT_EQ(paletteValue(p.levels[7]), 65536L * 63 + 7);
}

// error is the complete message, line number included, and is compared for equality.
struct BadPalette {
    std::string label;
    std::string text;
    std::string error;
};

class MalformedPalette : public ::testing::TestWithParam<BadPalette> {};

TEST_P(MalformedPalette, IsNamedByItsLine) { EXPECT_EQ(parsePalette(GetParam().text).error, GetParam().error); }

// The lines are all alike on purpose: a repeated colour is no error, so only the number of lines
// matters to the cases that use this.
std::string lines(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += "1 2 3\n";
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedPalette,
    ::testing::Values(
        BadPalette{"LevelBeyond", "0 0 0\n1 1 1\n2 64 2\n", "line 3: '64' is not a level from 0 to 63"},
        BadPalette{"Negative", "-1 0 0\n", "line 1: '-1' is not a level from 0 to 63"},
        BadPalette{"NotANumber", "# c\nred 0 0\n", "line 2: 'red' is not a level from 0 to 63"},
        BadPalette{"Hex", "0x10 0 0\n", "line 1: '0x10' is not a level from 0 to 63"},
        BadPalette{"TwoLevels", "0 0 0\n5 5\n",
                   "line 2: a colour is three levels, R G B, each 0 to 63; this line has 2 words"},
        BadPalette{"Commas", "1,2,3\n", "line 1: a colour is three levels, R G B, each 0 to 63; this line has 1 word"},
        BadPalette{"Seventeen", lines(16) + "\n" + "4 4 4\n", "line 18: a 17th colour; a palette has 16"},
        BadPalette{"Eleven", lines(11) + "# no more\n", "line 12: the palette ends after 11 colours; it needs 16"},
        BadPalette{"Empty", "", "line 1: the palette ends after 0 colours; it needs 16"}),
    [](const auto& p) { return p.param.label; });

TEST_F(ToolTest, TopngDrawsInThePalette) {
    const std::string text = rampPalette();
    put("ramp.pal", Bytes(text.begin(), text.end()));
    put("hero.spr", ref::heroFile);
    const ToolRun r = run({"topng", at("hero.spr"), at("hero.png"), "--palette", at("ramp.pal")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    const ReadPng png = readPng(get("hero.png"));
    ASSERT_TRUE(png.ok);
    // The hero's attributes row by row are 0 5 9 and 9 0 5, each shown in its ramp colour. A run
    // that ignored --palette would give the default colours instead.
    EXPECT_EQ(png.pixels, (std::vector<Rgba8>{rampColour(0), rampColour(5), rampColour(9), rampColour(9), rampColour(0),
                                              rampColour(5)}));
}

// The reverse of the test above: the same six colours must give back heroFile byte for byte.
TEST_F(ToolTest, FrompngMapsToThePalette) {
    const std::string text = rampPalette();
    put("ramp.pal", Bytes(text.begin(), text.end()));
    put("hero.png",
        rgbaPng(3, 2, {rampColour(0), rampColour(5), rampColour(9), rampColour(9), rampColour(0), rampColour(5)}));
    const ToolRun r = run({"frompng", at("hero.png"), at("hero.spr"), "--palette", at("ramp.pal")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // Every pixel matches a palette colour exactly, so there must be no warning about changed
    // colours.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(get("hero.spr"), ref::heroFile);
}

// The PNG has a palette of its own with two entries. The first is one step of green away from
// attribute 3 and is moved to it with a warning; the true-colour PNG in the next test is refused
// instead.
TEST_F(ToolTest, FrompngTakesASmallPngPaletteToTheNearestPaletteColour) {
    const std::string text = rampPalette();
    put("ramp.pal", Bytes(text.begin(), text.end()));
    // One off colour, a step from attribute 3's (12, 28, 243).
    put("in.png", palettePng(2, 1, {0, 1}, {{12, 29, 243, 255}, rampColour(15)}));
    const ToolRun r = run({"frompng", at("in.png"), at("out.spr"), "--palette", at("ramp.pal")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // Only the changed colour is listed, since the second entry is exactly attribute 15. #0C1DF3
    // is (12, 29, 243) and #0C1CF3 is (12, 28, 243).
    EXPECT_EQ(r.err, "morvantilux-sprite: warning: " + at("in.png") +
                         ": colours changed to the nearest palette colour: #0C1DF3 -> 3 (#0C1CF3)\n");
}

// #AA0000 has a red of 170, while the largest red in the ramp is 61, from level 15, so no entry
// can match.
TEST_F(ToolTest, FrompngRefusesAColourOutsideThePalette) {
    const std::string text = rampPalette();
    put("ramp.pal", Bytes(text.begin(), text.end()));
    put("in.png", rgbaPng(1, 1, {defaultColours[4]}));
    const ToolRun r = run({"frompng", at("in.png"), at("out.spr"), "--palette", at("ramp.pal")});
    EXPECT_EQ(r.code, ExitCode::badInput);
    EXPECT_NE(r.err.find("#AA0000, not one of the 16 palette colours"), std::string::npos) << r.err;
}

TEST_F(ToolTest, AMalformedPaletteFileGetsOneLineAndNothingIsWritten) {
    put("bad.pal", {'1', ' ', '2', '\n'});
    put("hero.spr", ref::heroFile);
    // topng would write x.png, but tosource is given no output file, so both r.out and the
    // directory are checked for output.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"topng", at("hero.spr"), at("x.png"), "--palette", at("bad.pal")},
                                               {"tosource", "--basic", at("hero.spr"), "--palette", at("bad.pal")}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, ExitCode::badInput) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "morvantilux-sprite: " + at("bad.pal") +
                             ": line 1: a colour is three levels, R G B, each 0 to 63; this line has 2 words\n");
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"bad.pal", "hero.spr"}));
}

}  // namespace
}  // namespace morv::spritetool::testing
