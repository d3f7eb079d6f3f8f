// mask, pack, unpack and the commands that read files of several records,
// held to files worked out by hand (reference_files.h).
#include <gtest/gtest.h>

#include "reference_files.h"
#include "screen_modes.h"
#include "spritefile/sprite_file.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

namespace ref = reference;

// With no --transparent given, colour 0 is the see-through one. The printed numbers are word
// offsets into the data: the hero's record is 12 bytes, so the mask fills words 0 to 5 and the
// sprite starts at word 6.
TEST_F(ToolTest, MaskWritesTheMaskThenTheSpriteAndPrintsTheirWords) {
    put("hero.spr", ref::heroFile);
    const ToolRun r = run({"mask", at("hero.spr"), at("masked.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.out, "mask 0\nsprite 6\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(get("masked.spr"), ref::heroMaskedFile);
}

// The result differs from the default run in both records: the mask moves to the cells of colour
// 9, and those cells become 0 in the sprite, so a sprite drawn over its mask adds nothing there.
TEST_F(ToolTest, MaskTakesAnyColourAsSeeThrough) {
    put("hero.spr", ref::heroFile);
    const ToolRun r = run({"mask", at("hero.spr"), at("masked.spr"), "--transparent", "9"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(get("masked.spr"), ref::heroMaskedNineFile);
}

// Each 8-byte record becomes a mask and a sprite of 8 bytes each, and the pairs follow the order
// of the input. That puts the parts at words 0, 4, 8 and 12 and makes the length word 32. The
// option is given here in its --name=value form.
TEST_F(ToolTest, MaskOfSeveralRecordsMakesAPairOfEach) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"mask", at("two.spr"), at("masked.spr"), "--transparent=1"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // These offsets run on through the whole file and do not start again at 0 for the second pair.
    EXPECT_EQ(r.out, "mask 0\nsprite 4\nmask 8\nsprite 12\n");
    // 2 by 1 (1, 2): mask 15 at pixel 0, sprite 0 and 2; the white dot has no 1.
    EXPECT_EQ(get("masked.spr"), ref::join({ref::header(32),
                                            {0x02, 0x00, 0x01, 0x00, 0x80, 0x80, 0x80, 0x80},
                                            {0x02, 0x00, 0x01, 0x00, 0x00, 0x40, 0x00, 0x00},
                                            {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
                                            ref::whiteDotRecord}));
}

// Sprite files and PNG files may be mixed, and the records keep the order of the arguments. Only
// the input with two records gets a record number in its lines. The offsets follow from the sizes:
// 12 bytes put the dot at word 6, its 8 bytes put the next at word 10, and 8 more give word 14;
// the total is 36 bytes.
TEST_F(ToolTest, PackPutsEveryRecordBackToBackAndListsThem) {
    put("hero.spr", ref::heroFile);
    put("dot.png", rgbaPng(1, 1, {defaultColours[14]}));
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"pack", at("all.spr"), at("hero.spr"), at("dot.png"), at("two.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, at("hero.spr") + ": word 0, 3 by 2\n" + at("dot.png") + ": word 6, 1 by 1\n" + at("two.spr") +
                         " record 0: word 10, 2 by 1\n" + at("two.spr") + " record 1: word 14, 1 by 1\n");
    EXPECT_EQ(get("all.spr"), ref::join({ref::header(36), ref::heroRecord, ref::yellowDotRecord, ref::twoByOneRecord,
                                         ref::whiteDotRecord}));
}

// Ten pixels take 2 bytes in each of 4 planes, so the record is 4 + 10 * 8 = 84 bytes, fewer than
// the 100 cells. A pack of one sprite therefore keeps the 16 bytes of padding, unlike a pack of
// several, where records must touch.
TEST_F(ToolTest, PackOfOneSpriteIsTheEditorsOwnFile) {
    // The 10 by 10 record is followed by zeros up to the cell count.
    Bytes data = {0x0A, 0x00, 0x0A, 0x00};
    data.resize(100, 0);
    // Colour 0 sets no plane bit, so everything after the 4 size bytes is zero and the expected
    // data needs no pixel bytes of its own.
    put("in.png", rgbaPng(10, 10, std::vector<Rgba8>(100, defaultColours[0])));
    ASSERT_EQ(run({"pack", at("one.spr"), at("in.png")}).code, ExitCode::success);
    EXPECT_EQ(get("one.spr"), ref::join({ref::header(100), data}));
}

TEST_F(ToolTest, PackStaysWithinWhatOneLoadTakes) {
    // A 90 by 49 record is 2356 bytes: 27 of them are 63612, 28 are 65968.
    put("big.spr", spritefile::encodeSpriteFile(spritefile::savedData(90, 49, patternPixel)));
    // The 2356 comes from 90 pixels taking 12 bytes per plane: 12 * 4 planes * 49 rows is 2352,
    // plus 4 size bytes. The output path is part of this list, so both runs below write to the
    // same file.
    std::vector<std::string> args{"pack", at("out.spr")};
    for (int k = 0; k < 27; ++k) {
        args.push_back(at("big.spr"));
    }
    const ToolRun fits = run(args);
    ASSERT_EQ(fits.code, ExitCode::success) << fits.err;
    // The 7 is the header in front of the data. Each input counts with its 2356 record bytes
    // alone, not with its 4410 cells.
    EXPECT_EQ(get("out.spr").size(), 7U + 63612U);

    // One more record gives 28 * 2356 = 65968, past what a 16-bit length word can hold. The limit
    // has to be checked before the output is touched, or the earlier file would be lost.
    args.push_back(at("big.spr"));
    const ToolRun over = run(args);
    EXPECT_EQ(over.code, ExitCode::badInput);
    EXPECT_EQ(over.out, "");
    EXPECT_EQ(over.err,
              "morvantilux-sprite: the records come to 65968 data bytes, more than the 65535 that one BLOAD loads "
              "(a sprite file's length word)\n");
    EXPECT_EQ(get("out.spr").size(), 7U + 63612U) << "the file of the run that fitted stays";
}

// The directory does not exist beforehand, so unpack has to make it. File names are built from the
// input's name without its extension, a dash and the record number, and each file gets a header
// with its own length, 8 here.
TEST_F(ToolTest, UnpackWritesEachRecordAsTheEditorSavesIt) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"unpack", at("two.spr"), at("frames")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.out, at("frames") + "/two-0.spr: record 0, 2 by 1\n" + at("frames") + "/two-1.spr: record 1, 1 by 1\n");
    EXPECT_EQ(get("frames/two-0.spr"), ref::twoByOneFile);
    EXPECT_EQ(get("frames/two-1.spr"), ref::whiteDotFile);
}

// The round trip is exact because both records are longer than their cell counts: the single files
// carry no padding, and the inputs are packed in the order of their numbers.
TEST_F(ToolTest, UnpackThenPackGivesTheFileBack) {
    put("two.spr", ref::twoRecordsFile);
    ASSERT_EQ(run({"unpack", at("two.spr"), at("f")}).code, ExitCode::success);
    ASSERT_EQ(run({"pack", at("again.spr"), at("f/two-0.spr"), at("f/two-1.spr")}).code, ExitCode::success);
    EXPECT_EQ(get("again.spr"), ref::twoRecordsFile);
}

// Eleven records end at number 10, so number 0 is written as 00 and the names sort in record
// order; a file of two records gets one digit. The directory is given with a trailing slash, which
// must not change the names.
TEST_F(ToolTest, UnpackNumbersWithAsManyDigitsAsTheLastNeeds) {
    std::vector<std::string> args{"pack", at("eleven.spr")};
    put("dot.spr", ref::whiteDotFile);
    for (int k = 0; k < 11; ++k) {
        args.push_back(at("dot.spr"));
    }
    ASSERT_EQ(run(args).code, ExitCode::success);
    ASSERT_EQ(run({"unpack", at("eleven.spr"), at("d/")}).code, ExitCode::success);
    EXPECT_EQ(get("d/eleven-00.spr"), ref::whiteDotFile);
    EXPECT_EQ(get("d/eleven-10.spr"), ref::whiteDotFile);
}

TEST_F(ToolTest, InfoListsEveryRecord) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"info", at("two.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // The figures must agree with one another: 16 data bytes plus the 7-byte header are 23, the
    // second record starts at byte 8, which is word 4, and 16 bytes need 8 words.
    EXPECT_EQ(r.out, at("two.spr") +
                         "\n"
                         "  marker       0xFD\n"
                         "  segment      0x0000\n"
                         "  offset       0x0000\n"
                         "  length       16 data bytes (the file has 23 bytes)\n"
                         "  records      2\n"
                         "  record 0     word 0, 2 by 1 pixels, 8 bytes; fits screen modes 7, 8, 9 and 12\n"
                         "  record 1     word 4, 1 by 1 pixels, 8 bytes; fits screen modes 7, 8, 9 and 12\n"
                         "  padding      none\n"
                         "  array        8 16-bit words to load the data\n");
}

// A mask and its sprite have the same size, so the count line can name it once. The lines for the
// single records still give their own sizes.
TEST_F(ToolTest, InfoSaysWhenTheRecordsShareASize) {
    put("masked.spr", ref::heroMaskedFile);
    const ToolRun r = run({"info", at("masked.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find("  records      2, each 3 by 2 pixels\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  record 1     word 6, 3 by 2 pixels, 12 bytes;"), std::string::npos) << r.out;
}

// An image size in pixels and the exact words expected for it.
struct ModesCase {
    int w, h;
    std::string fits;
};

class Modes : public ::testing::TestWithParam<ModesCase> {};

// Calls fittingModes directly, so sizes can be tried without making a sprite file for each.
TEST_P(Modes, AreThoseWhoseScreenHoldsTheImage) {
    EXPECT_EQ(fittingModes(GetParam().w, GetParam().h), GetParam().fits);
}

// The sizes sit on the edges of the screens: 320 by 200 in mode 7, 640 by 200 in mode 8, 640 by
// 350 in mode 9 and 640 by 480 in mode 12. Width and height must both fit, so a height of 201
// rules out modes 7 and 8 even for an image one pixel wide.
INSTANTIATE_TEST_SUITE_P(Sizes, Modes,
                         ::testing::Values(ModesCase{320, 200, "screen modes 7, 8, 9 and 12"},
                                           ModesCase{321, 1, "screen modes 8, 9 and 12"},
                                           ModesCase{1, 201, "screen modes 9 and 12"},
                                           ModesCase{640, 351, "screen mode 12"},
                                           ModesCase{641, 1, "no screen mode (it is larger than 640 by 480)"},
                                           ModesCase{1, 481, "no screen mode (it is larger than 640 by 480)"}));

// Records count from 0, so 1 asks for the white dot. Since the record was named, the note about
// other records must not appear.
TEST_F(ToolTest, TopngDrawsTheRecordAsked) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"topng", at("two.spr"), at("one.png"), "--record", "1"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "");
    const ReadPng png = readPng(get("one.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 1);
    EXPECT_EQ(png.pixels, std::vector<Rgba8>{defaultColours[15]});
}

// Leaving the choice open is no error: the run succeeds, and the note goes to standard error.
TEST_F(ToolTest, TopngOfSeveralRecordsDrawsTheFirstAndSaysSo) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"topng", at("two.spr"), at("first.png")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "morvantilux-sprite: note: " + at("two.spr") +
                         ": it holds 2 records; drawn is record 0 (--record N draws another, --strip all of them)\n");
    EXPECT_EQ(readPng(get("first.png")).pixels, (std::vector<Rgba8>{defaultColours[1], defaultColours[2]}));
}

// The strip has no gaps: it is 3 + 1 = 4 pixels wide and as tall as its tallest record, 2, which
// scale 2 turns into 8 by 4.
TEST_F(ToolTest, TopngStripsRecordsSideBySideTopEdgesInLine) {
    // The hero (3 by 2), then the yellow dot (1 by 1): below the dot the
    // strip is see-through.
    put("all.spr", ref::join({ref::header(20), ref::heroRecord, ref::yellowDotRecord}));
    const ToolRun r = run({"topng", at("all.spr"), at("strip.png"), "--strip", "--scale", "2"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    const ReadPng png = readPng(get("strip.png"));
    ASSERT_TRUE(png.ok);
    // The size must hold before the loop below indexes the pixels by rows of 8.
    ASSERT_EQ(png.width, 8);
    ASSERT_EQ(png.height, 4);
    const Rgba8 none{0, 0, 0, 0};
    const Rgba8 expected[2][4] = {{defaultColours[0], defaultColours[5], defaultColours[9], defaultColours[14]},
                                  {defaultColours[9], defaultColours[0], defaultColours[5], none}};
    // Halving the coordinates maps each 2 by 2 block to one sprite pixel: x 7, y 3 gives
    // expected[1][3], the see-through cell under the dot.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(png.pixels[static_cast<std::size_t>(y * 8 + x)], expected[y / 2][x / 2]) << x << "," << y;
        }
    }
}

TEST_F(ToolTest, TopngRefusesARecordTheFileLacks) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"topng", at("two.spr"), at("x.png"), "--record", "2"});
    EXPECT_EQ(r.code, ExitCode::badInput);
    EXPECT_EQ(r.err,
              "morvantilux-sprite: " + at("two.spr") + ": there is no record 2: the file has 2 records, 0 to 1\n");
    // A refused run must leave no output file behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"two.spr"});
}

// The length word, 16, matches the bytes present, so the damage shows only when the second
// record's own size is worked out: 3 by 2 needs 4 + 2 * 4 = 12 bytes, and 8 are left.
TEST_F(ToolTest, ARecordThatRunsPastTheFileIsDamage) {
    Bytes cut = ref::heroRecord;
    cut.resize(8);
    put("cut.spr", ref::join({ref::header(16), ref::twoByOneRecord, cut}));
    const ToolRun r = run({"info", at("cut.spr")});
    EXPECT_EQ(r.code, ExitCode::badInput);
    EXPECT_EQ(r.err, "morvantilux-sprite: " + at("cut.spr") +
                         ": not a sprite file: damaged: record 1, at word 4, is 3 by 2 pixels and needs 12 bytes, but "
                         "the file has 8 after its start\n");
}

// The label becomes part of the test's name, so it must be unique and hold only letters and
// digits. An argument starting with @ stands for a path in the test's directory, and says is a
// part of the expected message.
struct UsageCase {
    std::string label;
    std::vector<std::string> args;
    std::string says;
};

class RecordUsage : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

// The input file is valid, so the refusal can come only from the arguments, and it must come
// before any output is made.
TEST_P(RecordUsage, IsRefusedWithOneLine) {
    put("two.spr", ref::twoRecordsFile);
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) {
        args.push_back(a.starts_with("@") ? at(a.substr(1)) : a);
    }
    const ToolRun r = run(args);
    EXPECT_EQ(r.code, ExitCode::badUsage);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(entries(), std::vector<std::string>{"two.spr"});
}

// The colour 16 is the first beyond the range. The lone dash carries no @, so it reaches the tool
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordUsage,
    ::testing::Values(UsageCase{"MaskColourBeyond", {"mask", "@two.spr", "@m.spr", "--transparent", "16"}, "0 to 15"},
                      UsageCase{"MaskWithoutOut", {"mask", "@two.spr"}, "mask takes IN and OUT"},
                      UsageCase{"PackWithoutInput", {"pack", "@out.spr"}, "pack takes OUT and one IN or more"},
                      UsageCase{"UnpackIntoStandardOutput", {"unpack", "@two.spr", "-"}, "into a directory"},
                      UsageCase{"RecordAndStrip",
                                {"topng", "@two.spr", "@a.png", "--record", "0", "--strip"},
                                "one of --record and --strip"},
                      UsageCase{"RecordNotNumber", {"topng", "@two.spr", "@a.png", "--record", "one"}, "'one'"},
                      UsageCase{"OptionTwice", {"topng", "@two.spr", "@a.png", "--strip", "--strip"}, "given twice"},
                      UsageCase{"StripWithValue", {"topng", "@two.spr", "@a.png", "--strip=2"}, "takes no value"}),
    [](const auto& p) { return p.param.label; });

}  // namespace
}  // namespace morv::spritetool::testing
