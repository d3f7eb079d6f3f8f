// tosource --basic: the loader program, each held to a listing written out
// by hand for a file laid out by hand.
#include <gtest/gtest.h>

#include "reference_files.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

namespace ref = reference;

// Builds sprite files from hand-laid records, runs tosource --basic on them and compares the
// listing, whole or in part, with text worked out by hand. The expected word offsets, array bounds
// and screen places all follow from the record sizes: 4 bytes for width and height, then for each
// row four planes of whole bytes. Later tests cover what changes the listing, such as DATA lines,
// a full screen, an oversized record and a palette, and the last ones cover what is refused.
TEST_F(ToolTest, LoaderOfAMaskPairPutsTheMaskWithAndThenTheSpriteWithOr) {
    put("hero-masked.spr", ref::heroMaskedFile);
    const ToolRun r = run({"tosource", "--basic", at("hero-masked.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "");
    // A 3 by 2 record takes 4 + 4 * 1 * 2 = 12 bytes, or 6 words, so the sprite starts at word 6
    // and both fill words 0 to 11. Both PUTs share one place: AND keeps the backdrop where the
    // mask's bits are set and clears the rest, then OR lays the sprite's colours into the cleared
    // cells.
    EXPECT_EQ(r.out,
              "' hero-masked.spr: 2 records of 3 by 2 pixels, 24 data bytes\n"
              "' Loads hero-masked.spr from the current directory and draws every record.\n"
              "SCREEN 12\n"
              "DIM sprite%(0 TO 11)  ' 12 words hold the 24 data bytes\n"
              "DEF SEG = VARSEG(sprite%(0))\n"
              "BLOAD \"hero-masked.spr\", VARPTR(sprite%(0))\n"
              "DEF SEG\n"
              "' a backdrop in colour 1, for the see-through cells to show it\n"
              "LINE (0, 0)-(639, 479), 1, BF\n"
              "' records 0 and 1 at words 0 and 6: a mask and its sprite, 3 by 2 pixels\n"
              "PUT (8, 8), sprite%(0), AND\n"
              "PUT (8, 8), sprite%(6), OR\n"
              "SLEEP\n");
}

// Each record is 4 + 4 = 8 bytes, so the second begins at word 4. It is drawn at x = 18: the first
// one's 8, its width of 2 and a gap of 8. END keeps the program from running on into the DATA
// lines.
TEST_F(ToolTest, LoaderFromDataLinesNeedsNoFile) {
    put("two.spr", ref::twoRecordsFile);
    const ToolRun r = run({"tosource", at("two.spr"), "--basic", "--data"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // The words: 02 00, 01 00, 80 40 = 16512, 00 00, 01 00, 01 00, 80 80 = -32640 twice.
    EXPECT_EQ(r.out,
              "' two.spr: 2 records, 16 data bytes\n"
              "' The data are in the DATA lines at the end: the program needs no file.\n"
              "SCREEN 12\n"
              "DIM sprite%(0 TO 7)  ' 8 words hold the 16 data bytes\n"
              "FOR i& = 0 TO 7\n"
              "    READ sprite%(i&)\n"
              "NEXT i&\n"
              "' record 0 at word 0: 2 by 1 pixels\n"
              "PUT (8, 8), sprite%(0), PSET\n"
              "' record 1 at word 4: 1 by 1 pixels\n"
              "PUT (18, 8), sprite%(4), PSET\n"
              "SLEEP\n"
              "END\n"
              "' the 8 words of two.spr\n"
              "DATA 2, 1, 16512, 0, 1, 1, -32640, -32640\n");
}

TEST_F(ToolTest, LoaderArrayHoldsExactlyTheDataWords) {
    // 5 by 5: a 24-byte record and 25 cells, so L = 25 and 13 words; the
    // instruction screen's x * y would give 26.
    Bytes file = ref::join({ref::header(25), {0x05, 0x00, 0x05, 0x00}, Bytes(21, 0)});
    // The 21 zero bytes are 20 of planes and one of padding, which leaves the last word half used.
    put("five.spr", file);
    const ToolRun r = run({"tosource", "--basic", at("five.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // The bound is the last index, one less than the 13 words.
    EXPECT_NE(r.out.find("\nDIM sprite%(0 TO 12)  ' 13 words hold the 25 data bytes\n"), std::string::npos) << r.out;
}

// Eight wide, 236 high: 948 bytes each, forty to a row of the screen; the
// row below would end past line 480, so the 41st goes back to the top.
Bytes tallRecords(int count) {
    // 0xEC is 236, and 4 + 4 * 1 * 236 = 948.
    Bytes record = {0x08, 0x00, 0xEC, 0x00};
    record.resize(948, 0);
    // The length word in a file has 16 bits, so count can go no higher than 69: 69 * 948 = 65412.
    Bytes file = ref::header(948 * static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

TEST_F(ToolTest, LoaderPlacesRecordsInRowsAndSaysWhenTheScreenIsFull) {
    put("tall.spr", tallRecords(41));
    const ToolRun r = run({"tosource", "--basic", at("tall.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find("' record 0 at word 0: 8 by 236 pixels\nPUT (8, 8), sprite%(0), PSET\n"), std::string::npos);
    // Each record moves on by 948 / 2 = 474 words and by 8 + 8 = 16 pixels.
    EXPECT_NE(r.out.find("' record 1 at word 474: 8 by 236 pixels\nPUT (24, 8), sprite%(474), PSET\n"),
              std::string::npos);
    // 8 + 39 * 16 = 632, and eight pixels from there end at 639, the last column; the word is 39 *
    // 474 = 18486.
    EXPECT_NE(r.out.find("PUT (632, 8), sprite%(18486), PSET\n"), std::string::npos) << "the 40th ends at the edge";
    EXPECT_NE(r.out.find("' the screen is full: from here the records are drawn over those above\n"
                         "' record 40 at word 18960: 8 by 236 pixels\n"
                         "PUT (8, 8), sprite%(18960), PSET\n"),
              std::string::npos)
        << r.out;
}

TEST_F(ToolTest, LoaderLeavesOutARecordLargerThanTheScreen) {
    // 641 by 1: 4 + 4 * 81 bytes.
    Bytes record = {0x81, 0x02, 0x01, 0x00};
    // 641 pixels need 81 bytes in each plane, hence 4 + 324 = 328. With the 8 bytes of the dot
    // record the header's length is 336.
    record.resize(328, 0);
    put("wide.spr", ref::join({ref::header(336), record, ref::whiteDotRecord}));
    const ToolRun r = run({"tosource", "--basic", at("wide.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // The skipped record still counts in the offsets, 328 / 2 = 164, but takes no room on the
    // screen: the next is drawn at the first place.
    EXPECT_NE(r.out.find("' record 0 at word 0: 641 by 1 pixels, larger than the screen: not drawn\n"
                         "' record 1 at word 164: 1 by 1 pixels\n"
                         "PUT (8, 8), sprite%(164), PSET\n"),
              std::string::npos)
        << r.out;
    // Array element 0 also appears in the loading lines, so the search includes the PUT's ending.
    EXPECT_EQ(r.out.find("sprite%(0), PSET"), std::string::npos) << r.out;
}

TEST_F(ToolTest, LoaderSetsTheColoursOfAPaletteFile) {
    put("two.spr", ref::twoRecordsFile);
    // Attribute 1 pure red, 2 green, 3 blue, 4 the levels 1, 2, 3, the rest white.
    std::string palette = "# a palette of my own\n0 0 0\n63 0 0   # red\n\n0\t63 0\n0 0 63\n1 2 3\n";
    // Eleven white lines after the five above make up the 16 attributes. The text also mixes in a
    // comment line, a comment after the numbers, an empty line and a tab, none of which may shift
    // the count.
    for (int k = 5; k < 16; ++k) {
        palette += "63 63 63\n";
    }
    put("mine.pal", Bytes(palette.begin(), palette.end()));
    const ToolRun r = run({"tosource", "--basic", at("two.spr"), "--palette", at("mine.pal")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // 65536 * B + 256 * G + R: 63; 256 * 63 = 16128; 65536 * 63 = 4128768;
    // 196608 + 512 + 1 = 197121; white 4128768 + 16128 + 63 = 4144959.
    std::string expected =
        "SCREEN 12\n"
        "' the colours of mine.pal: PALETTE attribute, 65536 * blue + 256 * green + red\n"
        "PALETTE 0, 0\nPALETTE 1, 63\nPALETTE 2, 16128\nPALETTE 3, 4128768\nPALETTE 4, 197121\n";
    for (int k = 5; k < 16; ++k) {
        expected += "PALETTE " + std::to_string(k) + ", 4144959\n";
    }
    // Running on into the DIM line makes this one unbroken stretch, so a PALETTE line too many,
    // missing or out of order fails the search.
    expected += "DIM sprite%(0 TO 7)";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

TEST_F(ToolTest, LoaderRefusesANameThatNoStringHolds) {
    // A double quote would end the BASIC string early, and such a string has no escape for it.
    put("say \"hi\".spr", ref::heroFile);
    const ToolRun r = run({"tosource", "--basic", at("say \"hi\".spr")});
    EXPECT_EQ(r.code, ExitCode::badInput);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot stand in the program's BLOAD string"), std::string::npos) << r.err;
    // The DATA form names the file only in a comment.
    EXPECT_EQ(run({"tosource", "--basic", "--data", at("say \"hi\".spr")}).code, ExitCode::success);
}

// The options are put after the command and the file; says is a part of the expected error, not
// the whole of it.
struct UsageCase {
    std::string label;
    std::vector<std::string> options;
    std::string says;
};

class LoaderUsage : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(LoaderUsage, IsRefused) {
    // The file is a good one, so that only the options can be the reason for the refusal.
    put("two.spr", ref::twoRecordsFile);
    std::vector<std::string> args{"tosource", at("two.spr")};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolRun r = run(args);
    EXPECT_EQ(r.code, ExitCode::badUsage);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// Since the file stands before the options, the last case really leaves --palette with nothing
// after it; a file behind it would be taken as its value.
INSTANTIATE_TEST_SUITE_P(Table, LoaderUsage,
                         ::testing::Values(UsageCase{"CAndBasic", {"--c", "--basic"}, "one of --c and --basic"},
                                           UsageCase{"PaletteAlone", {"--palette", "p"}, "--palette goes with --basic"},
                                           UsageCase{"PaletteWithoutFile", {"--basic", "--palette"}, "needs a value"}),
                         [](const auto& p) { return p.param.label; });

}  // namespace
}  // namespace morv::spritetool::testing
