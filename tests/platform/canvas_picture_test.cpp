/*
 * Gives a CanvasPicture pages of attributes with a palette through takePage and a pointer or caret
 * through setOverlay, then checks the RGBA words and the rectangles it reports. Expected colours
 * are worked out from the test's own page, apart from the picture's buffer. Reading the rectangles
 * with takeChanges also empties the pending list, so an extra or missing call shifts what later
 * expectations see.
 */
#include "platform/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/frame_colours.h"
#include "platform/pointer_arrow.h"

namespace morv::platform::web {
namespace {

constexpr int testPageWidth = 40;
constexpr int testPageHeight = 30;

// A page of testPageWidth by testPageHeight attributes and a palette whose first colours
// differ in every component, so a swapped byte shows.
struct Page {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(testPageWidth * testPageHeight, 1);
    Palette palette{};

    Page() {
        palette[1] = {10, 20, 30};
        palette[2] = {63, 0, 0};
        palette[3] = {0, 0, 63};
        palette[4] = {5, 40, 60};
    }
    // Rows follow one another without padding, so (3, 4) is index 4 * 40 + 3 = 163. Nothing checks
    // the bounds: an x past the right edge lands in the next row, so fill needs a rectangle inside
    // the page.
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * testPageWidth + x)]; }
    void fill(PixelRect r, std::uint8_t attribute) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) at(x, y) = attribute;
    }
};

// The RGBA bytes the canvas must get for a palette colour.
std::uint32_t rgbaOf(const Rgb6& colour) {
    const std::uint8_t bytes[4] = {widenComponent(colour.red), widenComponent(colour.green),
                                   widenComponent(colour.blue), 0xFF};
    std::uint32_t word = 0;
    // Copied, not shifted together, so the word holds red, green, blue and alpha in memory order
    // whatever the machine's byte order.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint32_t pixelOf(const CanvasPicture& picture, int x, int y) {
    return picture.rgba()[static_cast<std::size_t>(y * picture.width() + x)];
}

// Whether every pixel of the picture shows the page's own colour, outside `except`.
void expectPageColours(const CanvasPicture& picture, Page& page, PixelRect except = {}) {
    for (int y = 0; y < testPageHeight; ++y) {
        for (int x = 0; x < testPageWidth; ++x) {
            // The default rectangle has no width, so no x meets both bounds and no pixel is
            // excepted.
            const bool excepted =
                x >= except.x && x < except.x + except.width && y >= except.y && y < except.y + except.height;
            if (!excepted) {
                // ASSERT leaves this helper at the first wrong pixel instead of reporting up to
                // 1200 of them, but the calling test goes on.
                ASSERT_EQ(pixelOf(picture, x, y), rgbaOf(page.palette[page.at(x, y)])) << "at " << x << "," << y;
            }
        }
    }
}

PictureOverlay pointerAt(int x, int y) {
    PictureOverlay overlay;
    overlay.pointerShown = true;
    overlay.pointerX = x;
    overlay.pointerY = y;
    return overlay;
}

CanvasPicture shownPicture(Page& page) {
    CanvasPicture picture;
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, true, {});
    // Without this the whole first page would still be pending and would hide the rectangles a
    // test wants to see.
    picture.takeChanges();
    return picture;
}

TEST(CanvasPicture, TheWholePageInTheCanvasesByteOrder) {
    Page page;
    page.fill({3, 4, 5, 6}, 2);
    page.fill({10, 0, 2, 2}, 3);
    CanvasPicture picture;
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, false,
                     {});  // the first page is whole anyway
    ASSERT_EQ(picture.width(), testPageWidth);
    ASSERT_EQ(picture.height(), testPageHeight);
    expectPageColours(picture, page);
    // Pixel (3, 4) is the top left corner of the first fill; its palette red of 63 widens to 255.
    const auto bytes = reinterpret_cast<const std::uint8_t*>(&picture.rgba()[4 * testPageWidth + 3]);
    EXPECT_EQ(bytes[0], 255);  // red first
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{0, 0, testPageWidth, testPageHeight}}));
    EXPECT_FALSE(picture.hasChanges());
}

TEST(CanvasPicture, OnlyTheChangedRectanglesAreTaken) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    page.fill({0, 0, testPageWidth, testPageHeight},
              4);  // every pixel differs now, but only two rectangles are said to
    const std::vector<PixelRect> changed{{2, 2, 3, 3}, {30, 20, 5, 4}};
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, false, changed);
    EXPECT_EQ(picture.takeChanges(), changed);
    for (int y = 0; y < testPageHeight; ++y) {
        for (int x = 0; x < testPageWidth; ++x) {
            // The ends are exclusive: 2 + 3 = 5, 30 + 5 = 35 and 20 + 4 = 24. A pixel outside
            // keeps the colour of attribute 1 although the page now holds 4 there.
            const bool inside = (x >= 2 && x < 5 && y >= 2 && y < 5) || (x >= 30 && x < 35 && y >= 20 && y < 24);
            ASSERT_EQ(pixelOf(picture, x, y), rgbaOf(page.palette[inside ? 4 : 1])) << x << "," << y;
        }
    }
}

TEST(CanvasPicture, RectanglesAreClippedAndOverlapsMerged) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    const std::vector<PixelRect> changed{{-5, -5, 10, 10}, {1, 1, 2, 2}, {38, 28, 10, 10}, {50, 50, 3, 3}};
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, false, changed);
    // The first rectangle is cut to {0, 0, 5, 5}, which swallows {1, 1, 2, 2}. The third keeps
    // columns 38 and 39 and rows 28 and 29; the last is wholly off the 40 by 30 page and leaves
    // nothing.
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{0, 0, 5, 5}, {38, 28, 2, 2}}));
}

TEST(CanvasPicture, ManyRectanglesAreFewPutsThatCoverThemAll) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    std::vector<PixelRect> changed;
    for (int i = 0; i < 20; ++i) changed.push_back({i * 2, i, 1, 1});
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, false, changed);
    const std::vector<PixelRect> puts = picture.takeChanges();
    EXPECT_LE(puts.size(), 8u);
    // The puts may cover more than was asked for, but each changed rectangle must lie whole within
    // a single one of them.
    for (const PixelRect& c : changed) {
        const bool covered = std::any_of(puts.begin(), puts.end(), [&](const PixelRect& p) {
            return p.x <= c.x && p.y <= c.y && c.x + c.width <= p.x + p.width && c.y + c.height <= p.y + p.height;
        });
        EXPECT_TRUE(covered) << c.x << "," << c.y;
    }
}

TEST(CanvasPicture, APaletteChangeRedrawsEverything) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    page.palette[1] = {1, 2, 3};
    // No rectangle is named and the pixels are the same, yet every colour made from the old
    // palette is stale, so the picture has to notice the new palette by itself.
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, false, {});
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{0, 0, testPageWidth, testPageHeight}}));
    expectPageColours(picture, page);
}

TEST(CanvasPicture, ThePointerIsPaintedOverAndTakenAwayAgain) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    picture.setOverlay(pointerAt(5, 6));
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{5, 6, arrowWidth, arrowHeight}}));
    for (int y = 0; y < arrowHeight; ++y) {
        for (int x = 0; x < arrowWidth; ++x) {
            const ArrowInk ink = arrowInk(x, y);
            const std::uint32_t expected = ink == ArrowInk::outline ? arrowOutlineArgb
                                           : ink == ArrowInk::fill  ? arrowFillArgb
                                                                    : rgbaOf(page.palette[1]);
            ASSERT_EQ(pixelOf(picture, 5 + x, 6 + y), expected) << x << "," << y;
        }
    }
    // Moved further than rectangles are joined across: the old place shows
    // the page again, the new one the arrow.
    picture.setOverlay(pointerAt(25, 6));
    // The old box is expected before the new one; the vector comparison depends on that order.
    EXPECT_EQ(picture.takeChanges(),
              (std::vector<PixelRect>{{5, 6, arrowWidth, arrowHeight}, {25, 6, arrowWidth, arrowHeight}}));
    expectPageColours(picture, page, {25, 6, arrowWidth, arrowHeight});
    EXPECT_EQ(pixelOf(picture, 25, 6), arrowOutlineArgb);
    // Hidden: all of the page again.
    picture.setOverlay({});
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{25, 6, arrowWidth, arrowHeight}}));
    expectPageColours(picture, page);
    // The same overlay again changes nothing.
    picture.setOverlay({});
    EXPECT_FALSE(picture.hasChanges());
}

TEST(CanvasPicture, APageChangeUnderThePointerKeepsThePointerOnTop) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    picture.setOverlay(pointerAt(0, 0));
    picture.takeChanges();
    page.fill({0, 0, 8, 8}, 2);
    const std::vector<PixelRect> changed{{0, 0, 8, 8}};
    picture.takePage(testPageWidth, testPageHeight, page.pixels, page.palette, false, changed);
    EXPECT_EQ(pixelOf(picture, 0, 0), arrowOutlineArgb);
    EXPECT_EQ(pixelOf(picture, 7, 1), rgbaOf(page.palette[2])) << "beside the arrow: the new pixels";
    // The page pixels under the arrow were covered when they were taken; hiding it shows that they
    // were stored all the same.
    picture.setOverlay({});
    expectPageColours(picture, page);
}

TEST(CanvasPicture, APointerAtTheEdgeIsClipped) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    picture.setOverlay(pointerAt(testPageWidth - 2, testPageHeight - 3));
    // The arrow starts at (38, 27), so 2 columns and 3 rows of it are on the page.
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{testPageWidth - 2, testPageHeight - 3, 2, 3}}));
    picture.setOverlay(pointerAt(-100, -100));
    // The new place is wholly outside and adds no rectangle; only the clipped old box is due for
    // redrawing.
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{testPageWidth - 2, testPageHeight - 3, 2, 3}}));
    expectPageColours(picture, page);
}

TEST(CanvasPicture, TheCaretBlinksInItsColour) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    const PixelRect box{8, 10, 8, 2};
    const PictureOverlay caret{.caretShown = true, .caretBox = box, .caretAttribute = 3};
    EXPECT_TRUE(picture.setOverlay(caret)) << "a caret that appears starts its blink";
    EXPECT_TRUE(picture.caretPhase());
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{box}));
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) ASSERT_EQ(pixelOf(picture, x, y), rgbaOf(page.palette[3]));
    expectPageColours(picture, page, box);

    picture.setCaretPhase(false);
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{box}));
    expectPageColours(picture, page);
    // Setting the same caret in its dark phase must not light it, or repeated overlay updates
    // would keep it from blinking.
    EXPECT_FALSE(picture.setOverlay(caret)) << "the same caret keeps its blink";
    EXPECT_FALSE(picture.caretPhase());
    EXPECT_FALSE(picture.hasChanges());

    // Moved by typing: shown at once at the new place.
    const PictureOverlay moved{.caretShown = true, .caretBox = {16, 10, 8, 2}, .caretAttribute = 3};
    EXPECT_TRUE(picture.setOverlay(moved));
    EXPECT_TRUE(picture.caretPhase());
    // Only the new box is pending: the caret was dark when it moved, so its old box already showed
    // the page.
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{16, 10, 8, 2}}));
    EXPECT_EQ(pixelOf(picture, 16, 10), rgbaOf(page.palette[3]));
    EXPECT_EQ(pixelOf(picture, 8, 10), rgbaOf(page.palette[1]));
}

TEST(CanvasPicture, APageOfAnotherSizeStartsAfresh) {
    Page page;
    CanvasPicture picture = shownPicture(page);
    // These 50 pixels just fill 10 by 5; the later 10 by 6 call needs 60 and reuses them as its
    // short input.
    const std::vector<std::uint8_t> small(10 * 5, 2);
    const std::vector<PixelRect> changed{{0, 0, 1, 1}};
    picture.takePage(10, 5, small, page.palette, false, changed);
    EXPECT_EQ(picture.width(), 10);
    EXPECT_EQ(picture.height(), 5);
    // One pixel was said to have changed, but nothing of the old picture fits the new size, so the
    // whole page is pending.
    EXPECT_EQ(picture.takeChanges(), (std::vector<PixelRect>{{0, 0, 10, 5}}));
    EXPECT_EQ(pixelOf(picture, 9, 4), rgbaOf(page.palette[2]));
    // Too few pixels for the size: ignored, the picture stays.
    picture.takePage(10, 6, small, page.palette, true, {});
    // Asking for everything with true does not get round the length check: neither the size nor
    // the pending list changes.
    EXPECT_EQ(picture.height(), 5);
    EXPECT_FALSE(picture.hasChanges());
}

}  // namespace
}  // namespace morv::platform::web
