// Files that are shorter than their image record: the ones older editors
// wrote for narrow sprites (their length word the cell count) are read with
// a note, pixel by pixel as far as they go; any other short file is damaged.
#include <gtest/gtest.h>

#include "spritefile/sprite_file.h"
#include "tool_fixture.h"

namespace morv::spritetool::testing {
namespace {

// What an older editor wrote: only as many bytes as the sprite has cells.
Bytes olderEditorsFile(int w, int h) {
    Bytes data = spritefile::savedData(w, h, patternPixel);
    data.resize(static_cast<std::size_t>(w * h));
    return spritefile::encodeSpriteFile(data);
}

struct CutCase {
    int w, h;
    int presentPixels;       // row by row from the top left, the pixels whose four plane bits are in the file
    std::string missing;     // the note's words, after "cut short by an older editor; "
    std::string recordLine;  // what info says of the record
    std::string sourceNote;  // in the comment above the source text
};

class CutShort : public ToolTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, InfoSaysWhatIsMissing) {
    const auto& c = GetParam();
    put("old.spr", olderEditorsFile(c.w, c.h));
    const ToolRun r = run({"info", at("old.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find("  record       " + c.recordLine + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  length       " + std::to_string(c.w * c.h) + " data bytes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  padding      none\n"), std::string::npos) << r.out;
}

TEST_P(CutShort, TopngDrawsWhatIsThereAndTheRestTransparent) {
    const auto& c = GetParam();
    put("old.spr", olderEditorsFile(c.w, c.h));
    const ToolRun r = run({"topng", at("old.spr"), at("old.png")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "morvantilux-sprite: note: " + at("old.spr") + ": cut short by an older editor; " + c.missing +
                         " and drawn transparent\n");

    const ReadPng png = readPng(get("old.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, c.w);
    ASSERT_EQ(png.height, c.h);
    for (int k = 0; k < c.w * c.h; ++k) {
        const Rgba8 pixel = png.pixels[static_cast<std::size_t>(k)];
        if (k < c.presentPixels) {
            EXPECT_EQ(pixel, defaultColours[static_cast<std::size_t>(patternPixel(k % c.w, k / c.w))]) << k;
        } else {
            EXPECT_EQ(pixel.a, 0) << k;
        }
    }
}

TEST_P(CutShort, TosourceKeepsTheBytesAsTheyAre) {
    const auto& c = GetParam();
    put("old.spr", olderEditorsFile(c.w, c.h));
    const ToolRun r = run({"tosource", at("old.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find("[" + std::to_string(c.w * c.h) + "] = {"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.sourceNote), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    OlderEditors, CutShort,
    ::testing::Values(
        CutCase{
            4, 49, 48 * 4, "its bottom row is missing",
            "200 bytes, cut short by an older editor: the last 4 bytes are missing, and with them its bottom row",
            "(cut short by an older editor: 4 of the record's 200 bytes are missing, and with them its bottom row)"},
        CutCase{
            3, 10, 6 * 3, "its bottom 4 rows are missing",
            "44 bytes, cut short by an older editor: the last 14 bytes are missing, and with them its bottom 4 rows",
            "14 of the record's 44 bytes are missing, and with them its bottom 4 rows"},
        // Planes 0 and 1 of row 1 are there, but no pixel is whole.
        CutCase{5, 2, 5, "its bottom row is missing",
                "12 bytes, cut short by an older editor: the last 2 bytes are missing, and with them its bottom row",
                "2 of the record's 12 bytes are missing, and with them its bottom row"},
        CutCase{6, 1, 0, "its bottom row is missing",
                "8 bytes, cut short by an older editor: the last 2 bytes are missing, and with them its bottom row",
                "2 of the record's 8 bytes are missing"},
        // Only the second byte of row 2's plane 3 is gone: pixel 8 alone.
        CutCase{9, 3, 2 * 9 + 8, "the last pixel of its bottom row is missing",
                "28 bytes, cut short by an older editor: the last byte is missing, and with it the last pixel of its "
                "bottom row",
                "1 of the record's 28 bytes is missing, and with it the last pixel of its bottom row"},
        CutCase{11, 1, 8, "the last 3 pixels of its bottom row are missing",
                "12 bytes, cut short by an older editor: the last byte is missing, and with it the last 3 pixels of "
                "its bottom row",
                "1 of the record's 12 bytes is missing, and with it the last 3 pixels of its bottom row"}),
    [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

// A 9 by 3 sprite written out by hand: rows 0 and 1 in colour 1, row 2 in
// colour 12 but for its last pixel, colour 9, whose plane 3 byte is the one
// the older editor left out.
const Bytes handMadeNineByThree = {
    0xFD, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x00,        // 27 data bytes, the cell count
    0x09, 0x00, 0x03, 0x00,                          // 9 by 3
    0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // row 0: plane 0 only
    0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // row 1
    0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0xFF,        // row 2: planes 0, 1, 2 and the first byte of 3
};

TEST_F(ToolTest, APartlyPresentRowKeepsThePixelsThatAreThere) {
    put("old.spr", handMadeNineByThree);
    const ToolRun r = run({"topng", at("old.spr"), at("old.png")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    const ReadPng png = readPng(get("old.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 9);
    for (int k = 0; k < 27; ++k) {
        const Rgba8 expected = k < 18 ? defaultColours[1] : k < 26 ? defaultColours[12] : Rgba8{0, 0, 0, 0};
        EXPECT_EQ(png.pixels[static_cast<std::size_t>(k)], expected) << k;
    }
}

// Short of their record, but not the older editors' cell count: damaged.
struct DamagedCase {
    std::string label;
    int w, h;
    std::size_t length;  // data bytes kept of the record
    std::string says;
};

class DamagedShort : public ToolTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedShort, IsRefusedWithTheByteCounts) {
    const auto& c = GetParam();
    Bytes data = spritefile::savedData(c.w, c.h, patternPixel);
    data.resize(c.length);
    put("cut.spr", spritefile::encodeSpriteFile(data));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info", at("cut.spr")}, {"topng", at("cut.spr"), at("cut.png")}, {"tosource", at("cut.spr")}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, ExitCode::badInput) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "morvantilux-sprite: " + at("cut.spr") + ": not a sprite file: damaged: " + c.says + "\n");
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"cut.spr"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedShort,
    ::testing::Values(
        DamagedCase{"WholeSizeCut", 10, 10, 50,
                    "the image of 10 by 10 pixels needs 84 data bytes, but the file holds 50"},
        DamagedCase{"NarrowCutShorter", 4, 49, 100,
                    "the image of 4 by 49 pixels needs 200 data bytes, but the file holds 100"},
        DamagedCase{"NarrowCutLonger", 4, 49, 197,
                    "the image of 4 by 49 pixels needs 200 data bytes, but the file holds 197"},
        // The cell count, but a capture of L + 1 words could never hold the record.
        DamagedCase{"OneWide", 1, 5, 5, "the image of 1 by 5 pixels needs 24 data bytes, but the file holds 5"},
        DamagedCase{"LastByteGone", 8, 3, 15, "the image of 8 by 3 pixels needs 16 data bytes, but the file holds 15"}),
    [](const auto& p) { return p.param.label; });

TEST_F(ToolTest, InfoOfAWholeFile) {
    put("a.spr", spritefile::encodeSpriteFile(spritefile::savedData(10, 10, patternPixel)));
    const ToolRun r = run({"info", at("a.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, at("a.spr") +
                         "\n"
                         "  marker       0xFD\n"
                         "  segment      0x0000\n"
                         "  offset       0x0000\n"
                         "  length       100 data bytes (the file has 107 bytes)\n"
                         "  image        10 by 10 pixels\n"
                         "  record       84 bytes, whole\n"
                         "  fits         screen modes 7, 8, 9 and 12\n"
                         "  padding      16 zero bytes after the record\n"
                         "  array        50 16-bit words to load the data\n");
}

TEST_F(ToolTest, InfoCountsPaddingThatIsNotZero) {
    Bytes file = spritefile::encodeSpriteFile(spritefile::savedData(10, 10, patternPixel));
    file.back() = 1;
    put("a.spr", file);
    const ToolRun r = run({"info", at("a.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find("  padding      16 bytes after the record, 1 of them not zero\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace morv::spritetool::testing
