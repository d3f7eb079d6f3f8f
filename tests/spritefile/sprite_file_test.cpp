/*
 * Checks the sprite-file writer and reader against bytes that the tests lay out themselves. On the
 * writing side, savedData turns a pixel function into a record with its zero tail,
 * encodeSpriteFile puts the seven-byte header in front, and the result is compared with
 * packByPixel and header output. On the reading side, decodeSpriteFile gets encoder output, files
 * cut short and malformed files, and the tests look at its error, message and info. The 16-bit
 * length rule and the word-to-byte order are also tested on their own.
 */
#include "spritefile/sprite_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::spritefile {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A pattern that puts every attribute into every plane position somewhere.
int patternPixel(int i, int j) { return (i * 3 + j * 5 + i * j) % 16; }

// The record packed pixel by pixel: each set bit of an attribute goes to its
// plane strip, the reverse of how the writer walks strip by strip.
Bytes packByPixel(int w, int h) {
    // A strip holds one plane of one row, rounded up to whole bytes, and each row has four. A 10
    // by 10 record has 2-byte strips, so it takes 4 + 4 * 2 * 10 = 84 bytes.
    const std::size_t strip = (static_cast<std::size_t>(w) + 7) / 8;
    Bytes record(4 + 4 * strip * static_cast<std::size_t>(h), 0);
    // Only the low bytes of width and height are stored, so this helper is limited to sizes up to
    // 255.
    record[0] = static_cast<std::uint8_t>(w);
    record[2] = static_cast<std::uint8_t>(h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            for (int plane = 0; plane < 4; ++plane) {
                if ((patternPixel(i, j) >> plane & 1) != 0) {
                    // Strips run plane by plane within a row, then row by row. For width 10, plane
                    // 2 of pixel (9, 1) is at 4 + (1 * 4 + 2) * 2 + 1 = 17, and its bit is 0x80 >>
                    // 1 = 0x40.
                    const std::size_t at = 4 +
                                           (static_cast<std::size_t>(j) * 4 + static_cast<std::size_t>(plane)) * strip +
                                           static_cast<std::size_t>(i) / 8;
                    record[at] = static_cast<std::uint8_t>(record[at] | 0x80 >> (i % 8));
                }
            }
        }
    }
    return record;
}

// The length is stored as given and not compared with any data, which lets the tests build headers
// that disagree with what follows them.
Bytes header(std::uint16_t length) {
    return {
        0xFD, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
}

// The first argument is taken by value and extended, so the caller's bytes stay unchanged.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// fileSize is the 7 header bytes plus the record plus zeroTail: for 90 by 49 that is 7 + 2356 +
// 2054 = 4417.
struct SizeCase {
    int w, h;
    std::size_t fileSize;
    std::size_t zeroTail;  // zero bytes after the record
};

class SavedFile : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SavedFile, IsHeaderRecordAndZerosByteForByte) {
    const auto [w, h, fileSize, zeroTail] = GetParam();
    const Bytes record = packByPixel(w, h);
    // The length word covers the record and its zeros but not the header itself.
    const Bytes expected =
        concat(concat(header(static_cast<std::uint16_t>(record.size() + zeroTail)), record), Bytes(zeroTail, 0));
    // Checks the table against the bytes built here before the encoder runs, so a wrong table
    // entry is not mistaken for an encoder fault.
    ASSERT_EQ(expected.size(), fileSize);

    const Bytes file = encodeSpriteFile(savedData(w, h, patternPixel));
    EXPECT_EQ(file, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SavedFile,
                         ::testing::Values(SizeCase{10, 10, 107, 16},     // record 84, cells 100
                                           SizeCase{90, 49, 4417, 2054},  // record 2356, cells 4410
                                           SizeCase{4, 49, 207, 0},       // cells 196 < record 200: whole record
                                           SizeCase{1, 49, 207, 0},       // record 200, cells 49
                                           SizeCase{2, 2, 19, 0},         // record 12, cells 4
                                           SizeCase{8, 1, 15, 0},         // cells equal the record
                                           SizeCase{9, 1, 19, 0}),        // record 12, cells 9
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

// A plain TEST may share the name SavedFile with the fixture because the instantiated suite is
// registered as Sizes/SavedFile.
TEST(SavedFile, TwoByTwoWrittenOutByHand) {
    // Row 0: attributes 1, 2; row 1: attributes 4, 15.
    const int pixels[2][2] = {{1, 2}, {4, 15}};
    // The callback receives column, then row, while the array is indexed by row first.
    const Bytes file = encodeSpriteFile(savedData(2, 2, [&](int i, int j) { return pixels[j][i]; }));
    // Each strip is one byte. In row 1, attribute 4 sets 0x80 in plane 2 only, and attribute 15
    // sets 0x40 in all four planes, so plane 2 becomes 0xC0.
    const Bytes expected = {0xFD, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00,  // header, L = 12
                            0x02, 0x00, 0x02, 0x00,                    // 2 by 2
                            0x80, 0x40, 0x00, 0x00,                    // row 0, planes 0 to 3
                            0x40, 0x40, 0xC0, 0x40};                   // row 1
    EXPECT_EQ(file, expected);
}

TEST(SavedFile, LengthWordIsLittleEndian) {
    // The encoder accepts data that is no valid record: these zeros would give a width of 0.
    // Unequal length bytes make a swapped order show up.
    const Bytes file = encodeSpriteFile(Bytes(0x1234, 0));
    ASSERT_GE(file.size(), 7U);
    EXPECT_EQ(file[5], 0x34);
    EXPECT_EQ(file[6], 0x12);
    EXPECT_EQ(file.size(), 7U + 0x1234);
}

struct LengthCase {
    int w, h;
    std::size_t recordSize;
    std::size_t expected;
};

class SavedLength : public ::testing::TestWithParam<LengthCase> {};

// The product is taken as a signed 16-bit number before it is compared with the record size. 90 *
// -400 = -36000 wraps to 29536, which exceeds 19300 and wins; 200 * 200 = 40000 wraps to -25536,
// so the record size 40 is kept.
TEST_P(SavedLength, IsCellCountButNeverLessThanTheRecord) {
    const auto [w, h, recordSize, expected] = GetParam();
    EXPECT_EQ(savedLength(w, h, recordSize), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedLength,
                         ::testing::Values(LengthCase{10, 10, 84, 100}, LengthCase{4, 49, 200, 200},
                                           LengthCase{8, 1, 8, 8}, LengthCase{5, 3, 16, 16},
                                           LengthCase{-10, -10, 100, 100},      // the 12 by 12 capture
                                           LengthCase{90, -400, 19300, 29536},  // product wraps positive
                                           LengthCase{200, 200, 40, 40}),       // product wraps negative
                         [](const auto& test) {
                             // Negative sizes need nameOf, because a minus sign is not allowed in
                             // a test name: -10 by -10 becomes Wm10Hm10.
                             return nameOf({"W", test.param.w, "H", test.param.h});
                         });

TEST(BufferBytes, TakesLowByteOfEachWordFirst) {
    // An odd byte count ends in the middle of a word: the fifth byte is the low half of 0xFFEE,
    // and its high half 0xFF must not appear.
    const std::vector<std::uint16_t> words = {0x0A0B, 0x0C0D, 0xFFEE};
    EXPECT_EQ(bufferBytes(words, 5), (Bytes{0x0B, 0x0A, 0x0D, 0x0C, 0xEE}));
}

// Files from older editors: L = cells even when the record is longer.
Bytes olderEditorsFile(int w, int h) {
    // The resize works both ways: it cuts a record longer than the cell count, as 200 bytes to 196
    // for 4 by 49, and pads a shorter one with zeros.
    Bytes data = packByPixel(w, h);
    data.resize(static_cast<std::size_t>(w * h), 0);
    return concat(header(static_cast<std::uint16_t>(w * h)), data);
}

TEST(Decode, WholeFileWithPadding) {
    // 100 cells against an 84-byte record leave 16 padding bytes, and the 100 data bytes make 50
    // array words.
    const Bytes file = encodeSpriteFile(savedData(10, 10, patternPixel));
    const DecodeResult r = decodeSpriteFile(file);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.info.marker, 0xFD);
    EXPECT_EQ(r.info.segment, savedSegment);
    EXPECT_EQ(r.info.offset, 0);
    EXPECT_EQ(r.info.length, 100);
    EXPECT_EQ(r.info.width, 10);
    EXPECT_EQ(r.info.height, 10);
    EXPECT_EQ(r.info.recordSize, 84U);
    EXPECT_TRUE(r.info.whole);
    EXPECT_EQ(r.info.presentRows, 10);
    EXPECT_EQ(r.info.paddingBytes, 16U);
    EXPECT_EQ(r.info.nonZeroPaddingBytes, 0U);
    EXPECT_EQ(r.info.arrayWords, 50U);
}

TEST(Decode, CountsPaddingThatIsNotZero) {
    // The record ends at file byte 7 + 84 = 91, so the two bytes changed here, 106 and 104, lie in
    // the padding. They are counted, but the file still decodes.
    Bytes file = encodeSpriteFile(savedData(10, 10, patternPixel));
    file[file.size() - 1] = 7;
    file[file.size() - 3] = 1;
    const DecodeResult r = decodeSpriteFile(file);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.info.nonZeroPaddingBytes, 2U);
}

// presentRows counts complete rows only, and arrayWords rounds an odd length up. For 3 by 10, 30
// bytes less the 4 size bytes leave 26, which is 6 rows of 4 bytes and 2 bytes over; the last 4
// rows lack plane 3, so 12 pixels are missing.
struct CutShortCase {
    int w, h;
    std::size_t missingBytes;
    int presentRows;
    std::size_t arrayWords;
    std::size_t missingPixels;  // whose plane 3 byte is not in the file
};

class DecodeCutShort : public ::testing::TestWithParam<CutShortCase> {};

TEST_P(DecodeCutShort, ReportsMissingBytesAndRows) {
    const auto [w, h, missing, rows, words, pixels] = GetParam();
    const DecodeResult r = decodeSpriteFile(olderEditorsFile(w, h));
    // A sole record that is cut short is not an error: decoding succeeds, whole is false, and the
    // record is still listed.
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_FALSE(r.info.whole);
    EXPECT_EQ(r.info.width, w);
    EXPECT_EQ(r.info.height, h);
    EXPECT_EQ(r.info.missingBytes, missing);
    EXPECT_EQ(r.info.presentRows, rows);
    EXPECT_EQ(r.info.paddingBytes, 0U);
    EXPECT_EQ(r.info.arrayWords, words);
    EXPECT_EQ(r.info.missingPixels, pixels);
    ASSERT_EQ(r.info.records.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(OlderEditors, DecodeCutShort,
                         ::testing::Values(CutShortCase{4, 49, 4, 48, 98, 4},  // the bottom row is gone
                                           CutShortCase{3, 10, 14, 6, 15, 12},  // L 30 of 44
                                           CutShortCase{5, 1, 3, 0, 3, 5},      // L 5 of 8: no pixel whole
                                           CutShortCase{9, 3, 1, 2, 14, 1},     // L 27 of 28: pixel 8 of row 2
                                           CutShortCase{11, 1, 1, 0, 6, 3}),    // L 11 of 12: pixels 8 to 10
                         [](const auto& test) {
                             return nameOf({"W", test.param.w, "H", test.param.h});
                         });

struct BadCase {
    const char* name;
    Bytes file;
    DecodeError error;
};

class DecodeBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(DecodeBad, NamesTheFault) {
    const DecodeResult r = decodeSpriteFile(GetParam().file);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message.empty());
    // The message has to fit on one line.
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
}

// An 8 by 3 record needs 16 bytes; a buffer of L + 1 words holds 2L + 2.
Bytes eightByThree(std::uint16_t length) {
    // The 4 size bytes must survive the resize, so length has to be at least 4. With length 6 the
    // buffer of 7 words holds 14 bytes, fewer than the 16 needed; with 7 it holds exactly 16.
    Bytes data = {0x08, 0x00, 0x03, 0x00};
    data.resize(length, 0);
    return concat(header(length), data);
}

// Several cases carry more than one fault and so fix the order of the checks. WrongMarker and the
// length cases describe a 1 by 1 record, which needs 8 bytes, with only 4 present, yet the marker
// or the length is what must be reported. In NegativeWidth the bytes F6 FF are -10 as a signed
// word.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBad,
    ::testing::Values(BadCase{"Empty", {}, DecodeError::shortHeader},
                      BadCase{"SixBytes", {0xFD, 0, 0, 0, 0, 0}, DecodeError::shortHeader},
                      BadCase{"WrongMarker", {0xFE, 0, 0, 0, 0, 4, 0, 1, 0, 1, 0}, DecodeError::wrongMarker},
                      BadCase{"LengthTooLarge", {0xFD, 0, 0, 0, 0, 5, 0, 1, 0, 1, 0}, DecodeError::lengthMismatch},
                      BadCase{"LengthTooSmall", {0xFD, 0, 0, 0, 0, 3, 0, 1, 0, 1, 0}, DecodeError::lengthMismatch},
                      BadCase{"HighLengthByte", {0xFD, 0, 0, 0, 0, 4, 1, 1, 0, 1, 0}, DecodeError::lengthMismatch},
                      BadCase{"NoData", {0xFD, 0, 0, 0, 0, 0, 0}, DecodeError::recordHeaderMissing},
                      BadCase{"ThreeData", {0xFD, 0, 0, 0, 0, 3, 0, 1, 0, 1}, DecodeError::recordHeaderMissing},
                      BadCase{"ZeroWidth", {0xFD, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0}, DecodeError::badSize},
                      BadCase{"ZeroHeight", {0xFD, 0, 0, 0, 0, 4, 0, 1, 0, 0, 0}, DecodeError::badSize},
                      BadCase{"NegativeWidth", {0xFD, 0, 0, 0, 0, 4, 0, 0xF6, 0xFF, 1, 0}, DecodeError::badSize},
                      BadCase{
                          "HugeSize", {0xFD, 0, 0, 0, 0, 4, 0, 0xFF, 0x7F, 0xFF, 0x7F}, DecodeError::sizeBeyondFile},
                      BadCase{"JustBeyondBuffer", eightByThree(6), DecodeError::sizeBeyondFile},
                      // Within what a buffer of L + 1 words holds, but L is not the 24 cells.
                      BadCase{"ShortOfTheRecord", eightByThree(7), DecodeError::sizeBeyondFile},
                      BadCase{"ShortOfTheCellCount", eightByThree(15), DecodeError::sizeBeyondFile}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Decode, ReportsHeaderFieldsAsStored) {
    Bytes file = encodeSpriteFile(savedData(8, 1, patternPixel));
    // Segment is bytes 1 and 2 and offset bytes 3 and 4, both low byte first. Values other than
    // the ones the encoder writes are reported and do not make the file invalid.
    file[1] = 0x34;
    file[2] = 0x12;
    file[3] = 0x02;
    const DecodeResult r = decodeSpriteFile(file);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.info.segment, 0x1234);
    EXPECT_EQ(r.info.offset, 0x0002);
}

TEST(Decode, RecordPixelsMatchThePattern) {
    // Width 13 is not a multiple of 8, so each 2-byte strip ends in 3 unused bits, and a reader
    // that miscounts the strip width would drift from row to row.
    const Bytes file = encodeSpriteFile(savedData(13, 7, patternPixel));
    const auto data = spriteFileData(file);
    for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(recordPixel(data, 13, i, j), patternPixel(i, j)) << i << "," << j;
        }
    }
}

}  // namespace
}  // namespace morv::spritefile
