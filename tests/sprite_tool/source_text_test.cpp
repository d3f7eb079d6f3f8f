/*
 * Checks the text that turns sprite data into C or BASIC source. Some tests run the tosource
 * command on a small sprite file and compare its output; others call the generating functions
 * directly with bytes and file details made up to reach one rule, such as line length or an odd
 * byte count. The rest cover how a file name becomes an identifier or part of a comment.
 */
#include <gtest/gtest.h>

#include "source_text.h"
#include "spritefile/sprite_file.h"
#include "support/case_names.h"
#include "tool_fixture.h"

using morv::testing::nameOf;

namespace morv::spritetool::testing {
namespace {

// Row 0: attributes 1, 2; row 1: 4, 15. Record: 02 00 02 00, 80 40 00 00,
// 40 40 C0 40.
Bytes twoByTwo() {
    // Indexed by row, then column. In row 0, attribute 1 sets the left bit of the first plane
    // (0x80) and attribute 2 the next bit of the second (0x40). In row 1, attributes 4 and 15
    // share the third plane, giving 0xC0.
    const int pixels[2][2] = {{1, 2}, {4, 15}};
    return spritefile::encodeSpriteFile(spritefile::savedData(2, 2, [&](int i, int j) { return pixels[j][i]; }));
}

TEST_F(ToolTest, TosourceCArrayOfTheDataBytes) {
    put("two.spr", twoByTwo());
    const ToolRun r = run({"tosource", at("two.spr"), "--c"});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // Only the last part of the path appears, so the text does not change with the temporary
    // directory. The 12 bytes are 4 for the size and 2 rows of 4 planes at 1 byte each.
    EXPECT_EQ(r.out,
              "/* two.spr: 2 by 2 pixels, 12 data bytes (image record 12 bytes) */\n"
              "static const unsigned char two_spr[12] = {\n"
              "    0x02, 0x00, 0x02, 0x00, 0x80, 0x40, 0x00, 0x00, 0x40, 0x40, 0xC0, 0x40,\n"
              "};\n");
}

TEST_F(ToolTest, TosourceDefaultsToC) {
    put("two.spr", twoByTwo());
    EXPECT_EQ(run({"tosource", at("two.spr")}).out, run({"tosource", at("two.spr"), "--c"}).out);
}

TEST_F(ToolTest, TosourceDataLinesOfSignedWords) {
    put("two.spr", twoByTwo());
    const ToolRun r = run({"tosource", "--data", at("two.spr")});
    ASSERT_EQ(r.code, ExitCode::success) << r.err;
    // 0x4080 = 16512, 0x4040 = 16448, 0x40C0 = 16576.
    EXPECT_EQ(r.out,
              "REM two.spr: 2 by 2 pixels, 12 data bytes (image record 12 bytes)\n"
              "REM 6 words: an integer array with indices 0 to 5 holds them\n"
              "DATA 2, 2, 16512, 0, 16448, 16576\n");
}

TEST(DataLines, HighBitGivesNegativeWordsAndOddByteAWordOfItsOwn) {
    // Pairs are read low byte first: 00 80 is 0x8000, which as a signed word is -32768. The ninth
    // byte has no partner and stands as 127.
    const Bytes data = {0x08, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x7F};
    spritefile::SpriteFileInfo info;
    info.width = 8;
    info.height = 1;
    info.length = static_cast<std::uint16_t>(data.size());
    info.recordSize = 8;
    info.whole = true;
    // The 8 record bytes and this one make up the 9 data bytes.
    info.paddingBytes = 1;
    const std::string text = dataLinesSource("x", data, info);
    EXPECT_NE(text.find("\nDATA 8, 1, -1, -32768, 127\n"), std::string::npos) << text;
}

TEST(DataLines, TenWordsToALine) {
    const Bytes data(46, 0x01);  // 23 words of 257
    spritefile::SpriteFileInfo info;
    info.width = 1;
    info.height = 1;
    const std::string text = dataLinesSource("x", data, info);
    const std::string ten = "DATA 257, 257, 257, 257, 257, 257, 257, 257, 257, 257\n";
    // The 23 words split into 10, 10 and 3; the newline after the last 257 shows that the short
    // line ends there.
    EXPECT_NE(text.find(ten + ten + "DATA 257, 257, 257\n"), std::string::npos) << text;
}

TEST(CArray, TwelveBytesToALine) {
    // Two full lines of 12 and one byte over, which still gets its trailing comma.
    const Bytes data(25, 0xAB);
    spritefile::SpriteFileInfo info;
    const std::string text = cArraySource("x", data, info);
    const std::string twelve = "    0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB,\n";
    EXPECT_NE(text.find("[25] = {\n" + twelve + twelve + "    0xAB,\n};\n"), std::string::npos) << text;
}

struct NameCase {
    std::string file;
    std::string identifier;
};

class Identifier : public ::testing::TestWithParam<NameCase> {};

// A leading digit gets a prefix because C allows none there, and so does an empty last component.
// Other characters are replaced byte by byte: each two-byte UTF-8 letter gives two underscores.
TEST_P(Identifier, IsMadeFromTheLastComponent) { EXPECT_EQ(cIdentifier(GetParam().file), GetParam().identifier); }

INSTANTIATE_TEST_SUITE_P(Names, Identifier,
                         ::testing::Values(NameCase{"ship.spr", "ship_spr"}, NameCase{"dir/HERO", "HERO"},
                                           NameCase{"/a/b/9lives.spr", "sprite_9lives_spr"},
                                           NameCase{"dir/", "sprite_"}, NameCase{"\xC3\xA9t\xC3\xA9", "__t__"},
                                           NameCase{"a-b c", "a_b_c"}),
                         [](const auto& test) { return nameOf(test.param.file); });

// A line break in the name would end the REM line and leave the rest to be taken as a BASIC
// statement, so each one is replaced by a question mark.
TEST(SourceText, FileNameCannotBreakTheCommentLine) {
    spritefile::SpriteFileInfo info;
    EXPECT_TRUE(cArraySource("dir/odd\nname\r.spr", Bytes{1}, info).starts_with("/* odd?name?.spr: "));
    EXPECT_TRUE(dataLinesSource("odd\nname", Bytes{1}, info).starts_with("REM odd?name: "));
}

}  // namespace
}  // namespace morv::spritetool::testing
