// Files of several image records back to back (the frames of an animation,
// a mask and its sprite), read and written; fixtures laid out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "spritefile/sprite_file.h"
#include "spritefile/sprite_pixels.h"

namespace morv::spritefile {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Attributes go row by row from the left, one per pixel, so the list needs w * h entries.
SpritePixels sprite(int w, int h, std::vector<std::uint8_t> attributes) { return {w, h, std::move(attributes)}; }

// 2 by 1: attributes 1, 2.
const SpritePixels twoByOne = sprite(2, 1, {1, 2});
// After the two size words come four one-byte strips: attribute 1 at the left sets 0x80 in plane
// 0, attribute 2 beside it sets 0x40 in plane 1.
const Bytes twoByOneRecord = {0x02, 0x00, 0x01, 0x00, 0x80, 0x40, 0x00, 0x00};
// 3 by 2: row 0 is 15, 0, 4; row 1 is 0, 8, 0.
const SpritePixels threeByTwo = sprite(3, 2, {15, 0, 4, 0, 8, 0});
// In row 0, attribute 15 sets 0x80 in all planes and attribute 4 in column 2 adds 0x20 to plane 2,
// giving 0xA0. In row 1, attribute 8 in column 1 sets 0x40 in plane 3.
const Bytes threeByTwoRecord = {0x03, 0x00, 0x02, 0x00, 0x80, 0x80, 0xA0, 0x80, 0x00, 0x00, 0x00, 0x40};

// Only the low 16 bits of the length are stored, and the caller must pass the size of the data
// that follows.
Bytes header(std::size_t length) {
    return {
        0xFD, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

TEST(Records, BackToBackAreEachFoundAtTheirWord) {
    const Bytes file = join({header(20), twoByOneRecord, threeByTwoRecord});
    const DecodeResult r = decodeSpriteFile(file);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.info.records.size(), 2U);
    EXPECT_EQ(r.info.records[0].wordIndex(), 0U);
    // The first record takes 8 bytes, so the second starts at byte 8, which is word 4. The two
    // together fill the 20 data bytes with no padding.
    EXPECT_EQ(r.info.records[1].offset, 8U);
    EXPECT_EQ(r.info.records[1].wordIndex(), 4U);
    EXPECT_EQ(r.info.records[1].width, 3);
    EXPECT_EQ(r.info.records[1].height, 2);
    EXPECT_EQ(r.info.records[1].size, 12U);
    EXPECT_FALSE(r.info.sameSizes());
    EXPECT_TRUE(r.info.whole);
    EXPECT_EQ(r.info.paddingBytes, 0U);
    EXPECT_EQ(allRecordPixels(file, r.info), (std::vector<SpritePixels>{twoByOne, threeByTwo}));
}

TEST(Records, ZerosAfterTheLastAreItsPadding) {
    // Two records of 12 bytes leave 2 of the 26, too few for another record's 4 size bytes.
    const Bytes file = join({header(26), threeByTwoRecord, threeByTwoRecord, Bytes(2, 0)});
    const DecodeResult r = decodeSpriteFile(file);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.info.records.size(), 2U);
    EXPECT_TRUE(r.info.sameSizes());
    EXPECT_EQ(r.info.paddingBytes, 2U);
}

TEST(Records, OneThatRunsPastTheDataIsDamage) {
    Bytes cut = threeByTwoRecord;
    // Keeps the size fields and 2 of the 8 pixel bytes. The header says 8 + 6 = 14, which matches
    // the data, so the cut record is the only fault. A first record cut short can still decode,
    // but a later one is an error.
    cut.resize(6);
    const DecodeResult r = decodeSpriteFile(join({header(14), twoByOneRecord, cut}));
    EXPECT_EQ(r.error, DecodeError::laterRecordBeyondFile);
    // Records are counted from 0, so record 1 is the second one.
    EXPECT_EQ(r.message,
              "damaged: record 1, at word 4, is 3 by 2 pixels and needs 12 bytes, but the file has 6 after its start");
}

TEST(Records, FramesAreWrittenBackToBack) {
    // Frames of different sizes, with the first repeated, show that order is kept and that no
    // zeros are put between or after them.
    const std::vector<SpritePixels> frames{twoByOne, threeByTwo, twoByOne};
    EXPECT_EQ(framesData(frames), join({twoByOneRecord, threeByTwoRecord, twoByOneRecord}));
}

TEST(Records, OneFrameIsSavedAsASpriteAlwaysWas) {
    // 3 by 2 has 6 cells, fewer than its 12-byte record: the record alone.
    EXPECT_EQ(framesData(std::vector<SpritePixels>{threeByTwo}), threeByTwoRecord);
    // 10 by 10: the 84-byte record, then zeros up to the 100 cells.
    SpritePixels big = sprite(10, 10, std::vector<std::uint8_t>(100, 0));
    // Pixel (i, j) gets (j * 10 + i) % 16, so all 16 attributes occur.
    for (std::size_t k = 0; k < 100; ++k) {
        big.attributes[k] = static_cast<std::uint8_t>(k % 16);
    }
    const Bytes data = framesData(std::vector<SpritePixels>{big});
    // A single frame must give the same bytes as savedData, cell-count padding included; with
    // several frames the records stand alone.
    EXPECT_EQ(data, savedData(10, 10, [&](int i, int j) { return big.at(i, j); }));
    ASSERT_EQ(data.size(), 100U);
    EXPECT_EQ(Bytes(data.begin() + 84, data.end()), Bytes(16, 0));
}

TEST(Records, WrittenFramesReadBackTheSame) {
    // The middle frame has the same size but different pixels, so reading one record's pixels for
    // another would be noticed.
    const std::vector<SpritePixels> frames{threeByTwo, sprite(3, 2, {1, 2, 3, 4, 5, 6}), threeByTwo};
    const Bytes file = encodeSpriteFile(framesData(frames));
    const DecodeResult r = decodeSpriteFile(file);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(allRecordPixels(file, r.info), frames);
}

// missing counts pixels back from the end of the sprite, and plural tells whether the words take
// "are" rather than "is".
struct MissingCase {
    int width;
    std::size_t missing;
    std::string words;
    bool plural;
};

class Missing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(Missing, IsNamedInWordsWithTheVerbsNumber) {
    const MissingPart part = missingPart(GetParam().width, GetParam().missing);
    EXPECT_EQ(part.words, GetParam().words);
    EXPECT_EQ(part.plural, GetParam().plural);
}

// The count is split into whole rows and a remainder: 13 pixels at width 5 are 2 rows and 3 pixels
// of the row above. One row plus one pixel, as in 6 at width 5, is already plural because two
// things are joined.
INSTANTIATE_TEST_SUITE_P(
    Parts, Missing,
    ::testing::Values(MissingCase{4, 4, "its bottom row", false}, MissingCase{3, 12, "its bottom 4 rows", true},
                      MissingCase{9, 1, "the last pixel of its bottom row", false},
                      MissingCase{11, 3, "the last 3 pixels of its bottom row", true},
                      MissingCase{5, 6, "its bottom row and the last pixel of the row above", true},
                      MissingCase{5, 13, "its bottom 2 rows and the last 3 pixels of the row above", true}));

TEST(Missing, MakesTheSentence) {
    // Here the count comes from the pixels marked missingPixel: two at width 2 make one row, while
    // two at width 1 make two rows.
    EXPECT_EQ(missingSentence(sprite(2, 2, {1, 2, missingPixel, missingPixel})), "its bottom row is missing");
    EXPECT_EQ(missingSentence(sprite(2, 2, {1, 2, 3, missingPixel})), "the last pixel of its bottom row is missing");
    EXPECT_EQ(missingSentence(sprite(1, 3, {1, missingPixel, missingPixel})), "its bottom 2 rows are missing");
}

}  // namespace
}  // namespace morv::spritefile
