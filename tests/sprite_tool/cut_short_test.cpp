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
    int presentRows;  // rows with all four plane strips in the file
    std::string recordLine;
    std::string sourceNote;  // in the comment above the source text
};

class CutShort : public ToolTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, InfoSaysWhatIsMissing) {
    const auto& c = GetParam();
    put("old.spr", olderEditorsFile(c.w, c.h));
    const ToolRun r = run({"info", at("old.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find(c.recordLine), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  length       " + std::to_string(c.w * c.h) + " data bytes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  padding      none\n"), std::string::npos) << r.out;
}

TEST_P(CutShort, TopngDrawsMissingRowsTransparentAndSaysSo) {
    const auto& c = GetParam();
    put("old.spr", olderEditorsFile(c.w, c.h));
    const ToolRun r = run({"topng", at("old.spr"), at("old.png")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.err.find("cut short"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("transparent"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

    const ReadPng png = readPng(get("old.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, c.w);
    ASSERT_EQ(png.height, c.h);
    for (int j = 0; j < c.h; ++j) {
        for (int i = 0; i < c.w; ++i) {
            const Rgba8 pixel = png.pixels[static_cast<std::size_t>(j * c.w + i)];
            if (j < c.presentRows) {
                EXPECT_EQ(pixel, defaultColours[static_cast<std::size_t>(patternPixel(i, j))]) << i << "," << j;
            } else {
                EXPECT_EQ(pixel.a, 0) << i << "," << j;
            }
        }
    }
}

TEST_P(CutShort, TosourceKeepsTheBytesAsTheyAre) {
    const auto& c = GetParam();
    const Bytes file = olderEditorsFile(c.w, c.h);
    put("old.spr", file);
    const ToolRun r = run({"tosource", at("old.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    EXPECT_NE(r.out.find("[" + std::to_string(c.w * c.h) + "] = {"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.sourceNote), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    OlderEditors, CutShort,
    ::testing::Values(
        CutCase{4, 49, 48, "200 bytes, cut short: the last 4 bytes are missing, and with them the bottom 1 row of 49",
                "(cut short: 4 of the record's 200 bytes are missing, the bottom 1 row with them)"},
        CutCase{3, 10, 6, "44 bytes, cut short: the last 14 bytes are missing, and with them the bottom 4 rows of 10",
                "(cut short: 14 of the record's 44 bytes are missing, the bottom 4 rows with them)"},
        CutCase{5, 2, 1, "12 bytes, cut short: the last 2 bytes are missing, and with them the bottom 1 row of 2",
                "(cut short: 2 of the record's 12 bytes are missing, the bottom 1 row with them)"},
        CutCase{6, 1, 0, "8 bytes, cut short: the last 2 bytes are missing, and with them the bottom 1 row of 1",
                "(cut short: 2 of the record's 8 bytes are missing, the bottom 1 row with them)"},
        CutCase{9, 3, 2, "28 bytes, cut short: the last 1 byte is missing, and with it the bottom 1 row of 3",
                "(cut short: 1 of the record's 28 bytes is missing, the bottom 1 row with it)"}),
    [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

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
