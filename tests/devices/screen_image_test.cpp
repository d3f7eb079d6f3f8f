// Image capture and exclusive-or placement: the bytes of the record, the size
// check, the bytes left alone, and where a placement may go.
#include <string>

#include "screen_fixture.h"
#include "spritefile/image_record.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices::screen_testing {
namespace {

using spritefile::byteAt;
using spritefile::imageRecordSize;

// Draws small shapes in mode 9, captures rectangles into buffers of 16-bit words, puts them back,
// and compares the resulting bytes and pixels with worked-out values. A record is a width word and
// a height word, then for each row four strips, one per plane from 0 to 3, each of width / 8 bytes
// rounded up. A w by h record therefore takes 4 + 4 * h * ceil(w / 8) bytes. The fixture enters
// mode 9 before a test body runs, because the start-up mode refuses drawing; a test that needs
// another page or mode switches afterwards.
constexpr int illegalCall = errors::illegalFunctionCall;
// The two bytes differ from each other and from 0x00 and 0xFF, so a stray write of blank or solid
// strips into the caller's words shows up, whichever half it hits.
constexpr std::uint16_t filler = 0xA5C3;

// Flattens words to the record's byte order, low byte first: the width word 6 becomes 0x06, 0x00.
// The count must not exceed twice the number of words.
std::vector<std::uint8_t> bytesOf(const std::vector<std::uint16_t>& words, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k < count; ++k) {
        bytes.push_back(byteAt(words, k));
    }
    return bytes;
}

class ScreenImageTest : public ScreenTest {
protected:
    void SetUp() override { screen.setScreenMode(9); }

    // The editor's cursor image: a 6 by 6 outline in attribute 2, in 26 words.
    std::vector<std::uint16_t> cursorImage() {
        std::vector<std::uint16_t> buffer(26, 0);
        // The box is drawn on the active page and the whole page is cleared again after the
        // capture. Call this before drawing anything a test wants to keep.
        screen.drawBox(0, 0, 5, 5, 2);
        screen.captureImage(0, 0, 5, 5, buffer);
        screen.clearScreen();
        return buffer;
    }
};

// Attribute 2 has only bit 1 set, so in each group of four strips only the second is non-zero. Six
// pixels fill the top six bits, 0xFC; a middle row lights columns 0 and 5, which is 0x80 + 0x04 =
// 0x84. The size is 4 + 6 * 4 = 28 bytes.
TEST_F(ScreenImageTest, TheCursorOutlineIsTheTwentyEightBytesOfItsRecord) {
    std::vector<std::uint16_t> buffer(26, filler);
    screen.drawBox(0, 0, 5, 5, 2);
    screen.captureImage(0, 0, 5, 5, buffer);
    const std::vector<std::uint8_t> expected = {
        0x06, 0x00, 0x06, 0x00,                          // width, height
        0x00, 0xFC, 0x00, 0x00,                          // top row: only plane 1
        0x00, 0x84, 0x00, 0x00, 0x00, 0x84, 0x00, 0x00,  // four middle rows
        0x00, 0x84, 0x00, 0x00, 0x00, 0x84, 0x00, 0x00,  //
        0x00, 0xFC, 0x00, 0x00,                          // bottom row
    };
    EXPECT_EQ(bytesOf(buffer, 28), expected);
    // The last 24 bytes of the 26 words are the caller's.
    for (std::size_t w = 14; w < 26; ++w) {
        EXPECT_EQ(buffer[w], filler) << w;
    }
}

// Ten pixels need two bytes per strip, so a row takes 8 bytes and the record 4 + 10 * 8 = 84. The
// 43rd word lies just past it and must keep the filler.
TEST_F(ScreenImageTest, ATenByTenRecordTakes84BytesWithTwoBytesPerStrip) {
    std::vector<std::uint16_t> buffer(43, filler);
    screen.fillBox(0, 0, 9, 9, 5);   // planes 0 and 2
    screen.fillBox(0, 9, 9, 9, 15);  // bottom row: every plane
    // The corners are given bottom-right first; the record must still start with the top row,
    // since the attribute 15 row is expected last.
    screen.captureImage(9, 9, 0, 0, buffer);
    const std::vector<std::uint8_t> bytes = bytesOf(buffer, 86);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x0A, 0x00, 0x0A, 0x00}));
    // Attribute 5 is 1 + 4, so strips 0 and 2 are set. Ten pixels are 0xFF, then 0xC0 with the six
    // unused low bits clear.
    const std::vector<std::uint8_t> row5 = {0xFF, 0xC0, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x00};
    const std::vector<std::uint8_t> row15 = {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0};
    for (std::size_t row = 0; row < 10; ++row) {
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(4 + 8 * row);
        EXPECT_EQ(std::vector<std::uint8_t>(from, from + 8), row == 9 ? row15 : row5) << row;
    }
    EXPECT_EQ(buffer[42], filler);
}

TEST_F(ScreenImageTest, CornersMayBeGivenInAnyOrder) {
    screen.plotPixel(10, 20, 9);
    screen.plotPixel(12, 23, 6);
    // The 3 by 4 record fills only 10 of the 20 words. Both buffers start at zero, so comparing
    // them whole is valid.
    std::vector<std::uint16_t> reference(20, 0);
    screen.captureImage(10, 20, 12, 23, reference);
    for (const auto& [x1, y1, x2, y2] :
         {std::tuple{12, 23, 10, 20}, std::tuple{10, 23, 12, 20}, std::tuple{12, 20, 10, 23}}) {
        std::vector<std::uint16_t> buffer(20, 0);
        screen.captureImage(x1, y1, x2, y2, buffer);
        EXPECT_EQ(buffer, reference) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

// One capture size with the buffer length offered for it; error is 0 when the capture must
// succeed.
struct SizeCase {
    int width, height;
    std::size_t words;
    int error;
};

class ScreenCaptureSize : public ScreenImageTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ScreenCaptureSize, TheBufferMustHoldTheWholeRecord) {
    const SizeCase& c = GetParam();
    // The page is lit everywhere, so a capture that wrote before refusing would leave visible
    // traces in the filler.
    screen.fillBox(0, 0, 639, 349, 7);
    std::vector<std::uint16_t> buffer(c.words, filler);
    EXPECT_EQ(errorOf([&] { screen.captureImage(100, 50, 100 + c.width - 1, 50 + c.height - 1, buffer); }), c.error);
    const std::size_t size = imageRecordSize(c.width, c.height);
    // After a refusal the check starts at byte 0, so no part of a record may have been written.
    // After a success it starts just behind the record.
    for (std::size_t k = c.error == 0 ? size : 0; k < 2 * c.words; ++k) {
        ASSERT_EQ(byteAt(buffer, k), byteAt(std::vector<std::uint16_t>{filler}, k % 2)) << "byte " << k;
    }
    if (c.error == 0) {
        EXPECT_EQ(spritefile::recordWidth(buffer), c.width);
        EXPECT_EQ(spritefile::recordHeight(buffer), c.height);
    }
}

// Sizes sit on both sides of the limit. For 90 by 49 a strip is 12 bytes, so the record is 4 + 49
// * 48 = 2356 bytes or 1178 words, and 1177 is refused. For 1 by 1 it is 8 bytes, so 4 words
// suffice and 2 do not.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenCaptureSize,
                         ::testing::Values(SizeCase{1, 49, 50, illegalCall}, SizeCase{1, 49, 99, illegalCall},
                                           SizeCase{1, 49, 100, 0}, SizeCase{6, 6, 13, illegalCall},
                                           SizeCase{6, 6, 14, 0}, SizeCase{6, 6, 26, 0},
                                           SizeCase{10, 10, 41, illegalCall}, SizeCase{10, 10, 42, 0},
                                           SizeCase{90, 49, 1177, illegalCall}, SizeCase{90, 49, 1178, 0},
                                           SizeCase{90, 49, 90 * 49 + 1, 0}, SizeCase{1, 1, 2, illegalCall},
                                           SizeCase{1, 1, 4, 0}, SizeCase{1, 1, 0, illegalCall}),
                         [](const auto& test) {
                             const auto& c = test.param;
                             // Several cases share a size, and the test names must be unique
                             // within a suite, so the word count is part of the name.
                             return nameOf({"W", c.width, "H", c.height, "Words", static_cast<long long>(c.words)});
                         });

TEST_F(ScreenImageTest, PixelsOffThePageAreRecordedAsZero) {
    screen.fillBox(0, 0, 639, 349, 15);
    std::vector<std::uint16_t> buffer(200, 0);
    // Column i is x = i - 3 and row j is y = j - 2, so the page begins at i = 3, j = 2. Capture
    // accepts such a rectangle, where a placement would be refused.
    screen.captureImage(-3, -2, 2, 1, buffer);  // 6 by 4, only the bottom-right 3 by 2 on the page
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 6; ++i) {
            const std::span<const std::uint16_t> words(buffer);
            std::vector<std::uint8_t> bytes = bytesOf(buffer, imageRecordSize(6, 4));
            EXPECT_EQ(spritefile::recordPixel(bytes, 6, i, j), (i >= 3 && j >= 2) ? 15 : 0) << i << "," << j;
        }
    }
    // The first two rectangles miss the page entirely. The one at 635, 345 covers x 635 to 639 and
    // y 345 to 349 of it, which gives the 5 * 5 lit pixels.
    for (const auto& [x1, y1] : {std::pair{-100, -100}, std::pair{700, 400}, std::pair{635, 345}}) {
        std::fill(buffer.begin(), buffer.end(), 0);
        screen.captureImage(x1, y1, x1 + 10, y1 + 10, buffer);
        const std::vector<std::uint8_t> bytes = bytesOf(buffer, imageRecordSize(11, 11));
        int lit = 0;
        for (int j = 0; j < 11; ++j) {
            for (int i = 0; i < 11; ++i) {
                lit += spritefile::recordPixel(bytes, 11, i, j) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, x1 == 635 ? 5 * 5 : 0) << x1;
    }
}

// Page 0 holds attribute 3 and page 1 attribute 12. With page 1 active and page 0 visible, planes
// 2 and 3 must be the set ones; reading the visible page would give 0xFF, 0xFF, 0x00, 0x00.
TEST_F(ScreenImageTest, CaptureReadsTheActivePage) {
    screen.fillBox(0, 0, 7, 0, 3);
    screen.setScreenMode(9, 1, 0);
    screen.fillBox(0, 0, 7, 0, 12);
    std::vector<std::uint16_t> buffer(4, 0);
    screen.captureImage(0, 0, 7, 0, buffer);
    EXPECT_EQ(bytesOf(buffer, 8), (std::vector<std::uint8_t>{8, 0, 1, 0, 0x00, 0x00, 0xFF, 0xFF}));
}

class ScreenRoundTrip : public ScreenImageTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenRoundTrip, PuttingACaptureOnACleanPageReproducesIt) {
    const int width = GetParam();
    const int height = 5;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Seven is odd, so sixteen neighbours in a row take sixteen different attributes, and
            // the four planes get patterns of their own.
            screen.plotPixel(30 + i, 40 + j, (i * 7 + j * 3 + 1) % 16);
        }
    }
    // A record's size is a multiple of 4, so halving it gives an exact word count with no spare
    // room.
    std::vector<std::uint16_t> buffer(imageRecordSize(width, height) / 2, 0);
    screen.captureImage(30, 40, 30 + width - 1, 40 + height - 1, buffer);
    // Page 1 is still blank, so exclusive-or there equals a plain copy, while page 0 keeps the
    // source pixels for the comparison.
    screen.setScreenMode(9, 1, 0);
    screen.putImageXor(200, 100, buffer);
    // The loops run one pixel beyond the image on all sides, so a put that spills over an edge
    // fails.
    for (int j = -1; j <= height; ++j) {
        for (int i = -1; i <= width; ++i) {
            const bool inside = i >= 0 && i < width && j >= 0 && j < height;
            ASSERT_EQ(screen.pixel(1, 200 + i, 100 + j), inside ? screen.pixel(0, 30 + i, 40 + j) : 0) << i << "," << j;
        }
    }
}

// The widths surround the points where a strip gains a byte: 8 fits in one, 9 and 16 take two, 17
// takes three.
INSTANTIATE_TEST_SUITE_P(Widths, ScreenRoundTrip, ::testing::Values(1, 4, 7, 8, 9, 15, 16, 17, 33),
                         [](const auto& test) {
                             return nameOf({"Width", test.param});
                         });

TEST_F(ScreenImageTest, PutCombinesWithExclusiveOrAndTwiceRestores) {
    const auto image = cursorImage();
    // The fill covers only the left three columns of the 6 by 6 image, so one placement meets both
    // filled and clear pixels.
    screen.fillBox(100, 100, 102, 110, 3);
    const auto before = pageCopy(0);
    screen.putImageXor(100, 100, image);
    EXPECT_EQ(screen.pixel(0, 100, 100), 3 ^ 2);  // outline over the fill
    EXPECT_EQ(screen.pixel(0, 102, 102), 3);      // the outline's hollow leaves the fill
    EXPECT_EQ(screen.pixel(0, 105, 103), 2);      // right edge on a clear page
    EXPECT_EQ(screen.pixel(0, 106, 103), 0);
    screen.putImageXor(100, 100, image);
    EXPECT_EQ(pageCopy(0), before);
}

TEST_F(ScreenImageTest, PutUsesOnlyTheRecordAndItsWidthsPixels) {
    // A 3 by 1 record whose strips have every bit set: only three pixels count.
    std::vector<std::uint16_t> buffer = {3, 1, 0xFFFF, 0xFFFF, 0x1234};
    screen.putImageXor(0, 0, buffer);
    EXPECT_EQ(screen.pixel(0, 0, 0), 15);
    EXPECT_EQ(screen.pixel(0, 2, 0), 15);
    EXPECT_EQ(litPixelCount(0), 3);
}

// A target mode and the top-left corner for the 6 by 6 cursor image; error is 0 when the placement
// must succeed.
struct PlaceCase {
    int mode, x, y;
    int error;
};

class ScreenPlacement : public ScreenImageTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ScreenPlacement, TheWholeImageMustLieOnThePage) {
    const PlaceCase& c = GetParam();
    // The image is captured in mode 9 and the page left blank before the case's mode is entered,
    // so the same record is tried in all three modes.
    const auto image = cursorImage();
    screen.setScreenMode(c.mode);
    EXPECT_EQ(errorOf([&] { screen.putImageXor(c.x, c.y, image); }), c.error);
    // A 6 by 6 outline has 4 * 6 - 4 = 20 pixels. A refused placement must draw none of them, not
    // even the part that would fit.
    EXPECT_EQ(litPixelCount(0), c.error == 0 ? 20 : 0);
    if (c.error == 0) {
        EXPECT_EQ(screen.pixel(0, c.x, c.y), 2);
        EXPECT_EQ(screen.pixel(0, c.x + 5, c.y + 5), 2);
    }
}

// The last valid corner is the page size minus 6: 640 - 6 = 634 across and 350 - 6 = 344 down in
// mode 9, 474 down in mode 12, and 314 by 194 in mode 13.
INSTANTIATE_TEST_SUITE_P(Places, ScreenPlacement,
                         ::testing::Values(PlaceCase{9, 634, 0, 0}, PlaceCase{9, 635, 0, illegalCall},
                                           PlaceCase{9, -5, 0, illegalCall}, PlaceCase{9, -1, 10, illegalCall},
                                           PlaceCase{9, 0, 344, 0}, PlaceCase{9, 0, 345, illegalCall},
                                           PlaceCase{9, 0, -1, illegalCall}, PlaceCase{12, 0, 474, 0},
                                           PlaceCase{12, 0, 475, illegalCall}, PlaceCase{13, 314, 194, 0},
                                           PlaceCase{13, 315, 0, illegalCall}, PlaceCase{13, 0, 195, illegalCall}),
                         [](const auto& test) {
                             const auto& c = test.param;
                             return nameOf({"Mode", c.mode, "X", c.x, "Y", c.y});
                         });

TEST_F(ScreenImageTest, PutRefusesARecordLongerThanItsBuffer) {
    std::vector<std::uint16_t> image = cursorImage();
    image.resize(13);  // 26 bytes: the record needs 28
    EXPECT_EQ(errorOf([&] { screen.putImageXor(0, 0, image); }), illegalCall);
    // One word holds a width but no height, and the empty buffer not even that, so the length must
    // be checked before the header is read.
    EXPECT_EQ(errorOf([&] { screen.putImageXor(0, 0, std::vector<std::uint16_t>{6}); }), illegalCall);
    EXPECT_EQ(errorOf([&] { screen.putImageXor(0, 0, std::vector<std::uint16_t>{}); }), illegalCall);
    EXPECT_EQ(litPixelCount(0), 0);
}

}  // namespace
}  // namespace morv::devices::screen_testing
