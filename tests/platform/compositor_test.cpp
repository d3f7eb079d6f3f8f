#include "platform/compositor.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

namespace morv::platform {
namespace {

constexpr int pageWidth = 32;
constexpr int pageHeight = 24;

// What paintOverlays painted, pixel by pixel: -1 nothing, else the ink.
std::vector<int> painted(const Compositor& c, const PixelRect& area) {
    std::vector<int> inks(static_cast<std::size_t>(pageWidth * pageHeight), -1);
    c.paintOverlays(area, [&](int x, int y, int length, OverlayInk ink, std::uint8_t) {
        ASSERT_GT(length, 0);
        for (int i = x; i < x + length; ++i) {
            inks[static_cast<std::size_t>(y * pageWidth + i)] = static_cast<int>(ink);
        }
    });
    return inks;
}

Compositor withPage() {
    static const std::vector<std::uint8_t> pixels(pageWidth * pageHeight, 1);
    static const Palette palette{};
    Compositor c;
    c.takePage(pageWidth, pageHeight, pixels, &palette, true, {});
    c.clearPending();
    return c;
}

// The runs are the arrow's own inks, pixel for pixel, and the caret's box
// under it, each cut to the area asked for and to the page.
TEST(Compositor, OverlayRunsAreTheArrowAndTheCaretCutToTheArea) {
    Compositor c = withPage();
    const CaretView caret{.shown = true, .box = {2, 4, 8, 2}, .attribute = 3};
    c.setOverlays({.shown = true, .x = 5, .y = 3}, caret, {}, 0);
    for (const PixelRect area : {PixelRect{0, 0, pageWidth, pageHeight}, PixelRect{6, 4, 3, 9}, PixelRect{-4, -4, 8, 8}}) {
        const std::vector<int> inks = painted(c, area);
        for (int y = 0; y < pageHeight; ++y) {
            for (int x = 0; x < pageWidth; ++x) {
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                int expected = -1;
                if (inside && x >= 2 && x < 10 && y >= 4 && y < 6) expected = static_cast<int>(OverlayInk::attribute);
                const ArrowInk arrow = arrowInk(x - 5, y - 3);
                if (inside && arrow != ArrowInk::none) {
                    expected = static_cast<int>(arrow == ArrowInk::outline ? OverlayInk::arrowOutline
                                                                          : OverlayInk::arrowFill);
                }
                ASSERT_EQ(inks[static_cast<std::size_t>(y * pageWidth + x)], expected)
                    << x << "," << y << " in " << area.x << "," << area.y << " " << area.width << "x" << area.height;
            }
        }
    }
    c.setCaretLit(false);
    const std::vector<int> dark = painted(c, {0, 0, pageWidth, pageHeight});
    EXPECT_EQ(dark[static_cast<std::size_t>(5 * pageWidth + 2)], -1) << "a dark caret paints nothing";
}

// Moving the pointer leaves its old box and its new one pending, nothing else.
TEST(Compositor, APointerMoveMakesItsOldAndNewBoxesPending) {
    Compositor c = withPage();
    c.setOverlays({.shown = true, .x = 0, .y = 0}, {}, {}, 0);
    c.clearPending();
    c.setOverlays({.shown = true, .x = 25, .y = 2}, {}, {}, 0);
    const auto rects = c.pending().rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (PixelRect{0, 0, arrowWidth, arrowHeight}));
    EXPECT_EQ(rects[1], (PixelRect{25, 2, pageWidth - 25, arrowHeight})) << "cut at the page's edge";
    c.clearPending();
    c.setOverlays({.shown = true, .x = 25, .y = 2}, {}, {}, 0);
    EXPECT_FALSE(c.hasPending()) << "the same pointer again";
}

// Only the rectangles said to have changed are copied; the rest of the page
// keeps what was presented before.
TEST(Compositor, OnlyTheChangedRectanglesAreCopied) {
    Compositor c = withPage();
    const std::vector<std::uint8_t> next(pageWidth * pageHeight, 7);
    const std::vector<PixelRect> changed{{3, 3, 2, 2}};
    const Compositor::Taken taken = c.takePage(pageWidth, pageHeight, next, nullptr, false, changed);
    EXPECT_FALSE(taken.resized);
    EXPECT_FALSE(taken.recoloured);
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            const bool inside = x >= 3 && x < 5 && y >= 3 && y < 5;
            ASSERT_EQ(c.pageRow(y)[static_cast<std::size_t>(x)], inside ? 7 : 1) << x << "," << y;
        }
    }
    EXPECT_EQ(std::vector<PixelRect>(c.pending().rects().begin(), c.pending().rects().end()), changed);
}

// Pixels a keeper keeps are shown as they are, no copy made: the changes of
// the next present are in them already, and they outlive their presenter.
TEST(Compositor, KeptPixelsAreShownThemselvesAndKeptAlive) {
    static const Palette palette{};
    auto presented = std::make_shared<std::vector<std::uint8_t>>(pageWidth * pageHeight, 1);
    Compositor c;
    c.takePage(pageWidth, pageHeight, *presented, &palette, true, {}, presented);
    EXPECT_EQ(c.page().data(), presented->data());
    c.clearPending();
    (*presented)[3 * pageWidth + 3] = 7;
    const std::vector<PixelRect> changed{{3, 3, 1, 1}};
    c.takePage(pageWidth, pageHeight, *presented, &palette, false, changed, presented);
    EXPECT_EQ(std::vector<PixelRect>(c.pending().rects().begin(), c.pending().rects().end()), changed);
    const std::uint8_t* shown = presented->data();
    presented.reset();  // the presenter is gone
    EXPECT_EQ(c.page().data(), shown);
    EXPECT_EQ(c.pageRow(3)[3], 7);
    EXPECT_EQ(c.pageRow(0)[0], 1);
}

// What is shown came from other pixels than the next page's: the kept ones
// of another keeper, or copied ones after kept ones and back. All of it is
// drawn again, whatever the present says changed.
TEST(Compositor, AnotherSourceOfPixelsIsNewEverywhere) {
    static const Palette palette{};
    const auto first = std::make_shared<std::vector<std::uint8_t>>(pageWidth * pageHeight, 1);
    const auto second = std::make_shared<std::vector<std::uint8_t>>(pageWidth * pageHeight, 2);
    const std::vector<std::uint8_t> copied(pageWidth * pageHeight, 3);
    const std::vector<PixelRect> changed{{0, 0, 1, 1}};
    const PixelRect all{0, 0, pageWidth, pageHeight};
    Compositor c;
    c.takePage(pageWidth, pageHeight, *first, &palette, true, {}, first);
    struct Step {
        std::span<const std::uint8_t> pixels;
        std::shared_ptr<const void> keeper;
        std::uint8_t shown;
    };
    for (const Step& step : {Step{*second, second, 2}, Step{copied, nullptr, 3}, Step{*first, first, 1}}) {
        c.clearPending();
        c.takePage(pageWidth, pageHeight, step.pixels, &palette, false, changed, step.keeper);
        EXPECT_EQ(std::vector<PixelRect>(c.pending().rects().begin(), c.pending().rects().end()),
                  std::vector<PixelRect>{all});
        EXPECT_EQ(c.pageRow(pageHeight - 1)[pageWidth - 1], step.shown);
    }
}

// The blink in time: lit first, toggling every caretBlinkMs, restarted lit
// by a caret that moves; a hidden caret has no blink to wait for.
TEST(Compositor, TheCaretBlinksInTime) {
    Compositor c = withPage();
    constexpr std::int64_t t = CaretBlink::toggleUs;
    c.setOverlays({}, {.shown = true, .box = {0, 0, 8, 2}, .attribute = 2}, {}, 1'000);
    struct Step {
        std::int64_t nowUs;
        bool lit;
        std::int64_t nextUs;
    };
    const Step steps[] = {
        {1'000, true, 1'000 + t}, {1'000 + t - 1, true, 1'000 + t}, {1'000 + t, false, 1'000 + 2 * t},
        {1'000 + 2 * t, true, 1'000 + 3 * t}, {1'000 + 5 * t + 7, false, 1'000 + 6 * t},
    };
    for (const Step& s : steps) {
        c.clearPending();
        const bool before = c.caretLit();
        c.advance(s.nowUs);
        EXPECT_EQ(c.caretLit(), s.lit) << s.nowUs;
        EXPECT_EQ(c.hasPending(), before != s.lit) << "the box is drawn again only when the phase changed";
        EXPECT_EQ(c.nextBlinkUs(s.nowUs), s.nextUs) << s.nowUs;
    }
    c.setOverlays({}, {.shown = true, .box = {8, 0, 8, 2}, .attribute = 2}, {}, 1'000 + 5 * t + 9);
    EXPECT_TRUE(c.caretLit()) << "moved by typing: lit at once";
    EXPECT_EQ(c.nextBlinkUs(1'000 + 5 * t + 9), 1'000 + 6 * t + 9);
    c.setOverlays({}, {}, {}, 0);
    EXPECT_FALSE(c.nextBlinkUs(0).has_value());
}

// Left alone for steadyAfterUs the caret stops blinking, lit, and asks for
// no more wake-ups; a key or a button starts the blink again.
TEST(Compositor, ACaretLeftAloneStaysLit) {
    Compositor c = withPage();
    constexpr std::int64_t t = CaretBlink::toggleUs;
    constexpr std::int64_t steady = CaretBlink::steadyAfterUs;
    constexpr std::int64_t lastToggle = steady / t * t;  // the last change before the steady light
    static_assert((steady / t) % 2 == 1, "the last blink before the steady light is a dark one");
    c.setOverlays({}, {.shown = true, .box = {0, 0, 8, 2}, .attribute = 2}, {}, 0);
    c.advance(lastToggle - 1);
    EXPECT_TRUE(c.caretLit());
    EXPECT_EQ(c.nextBlinkUs(lastToggle - 1), lastToggle);
    c.advance(lastToggle);
    EXPECT_FALSE(c.caretLit());
    EXPECT_EQ(c.nextBlinkUs(lastToggle), steady) << "lit for good, not a whole blink later";
    c.advance(steady);
    EXPECT_TRUE(c.caretLit());
    EXPECT_FALSE(c.nextBlinkUs(steady).has_value());
    c.advance(steady + 100 * t);
    EXPECT_TRUE(c.caretLit());
    EXPECT_FALSE(c.nextBlinkUs(steady + 100 * t).has_value());

    const std::int64_t typed = steady + 100 * t + 5;
    c.noteInput(typed);
    EXPECT_TRUE(c.caretLit());
    EXPECT_EQ(c.nextBlinkUs(typed), typed + t) << "blinking again after a key";
    c.advance(typed + t);
    EXPECT_FALSE(c.caretLit());
    // A key while it is dark lights it at once.
    c.clearPending();
    c.noteInput(typed + t + 10);
    EXPECT_TRUE(c.caretLit());
    EXPECT_TRUE(c.hasPending());
}

// The mark: black and white pixels in turn over its box (dark where x + y
// is even), over the caret, under the pointer; its box is drawn again when
// it goes.
TEST(Compositor, TheMarkIsACheckerboardOverTheCaretUnderThePointer) {
    Compositor c = withPage();
    const MarkView mark{.shown = true, .box = {4, 4, 5, 3}};
    c.setOverlays({.shown = true, .x = 6, .y = 5}, {.shown = true, .box = {0, 4, 8, 2}, .attribute = 3}, mark, 0);
    const std::vector<int> inks = painted(c, {0, 0, pageWidth, pageHeight});
    for (int y = 4; y < 7; ++y) {
        for (int x = 4; x < 9; ++x) {
            const ArrowInk arrow = arrowInk(x - 6, y - 5);
            const int expected = arrow == ArrowInk::outline ? static_cast<int>(OverlayInk::arrowOutline)
                                 : arrow == ArrowInk::fill  ? static_cast<int>(OverlayInk::arrowFill)
                                 : (x + y) % 2 == 0         ? static_cast<int>(OverlayInk::markDark)
                                                            : static_cast<int>(OverlayInk::markLight);
            EXPECT_EQ(inks[static_cast<std::size_t>(y * pageWidth + x)], expected) << x << "," << y;
        }
    }
    EXPECT_EQ(inks[static_cast<std::size_t>(4 * pageWidth + 3)], static_cast<int>(OverlayInk::attribute));
    c.clearPending();
    c.setOverlays({.shown = true, .x = 6, .y = 5}, {.shown = true, .box = {0, 4, 8, 2}, .attribute = 3}, {}, 0);
    ASSERT_EQ(c.pending().rects().size(), 1u);
    const PixelRect r = c.pending().rects()[0];
    EXPECT_TRUE(r.x <= 4 && r.y <= 4 && r.x + r.width >= 9 && r.y + r.height >= 7) << "the mark's box is drawn again";
}

// The backdrop: its pattern on the pixels of attribute 0 inside its area and
// on every pixel of its ring, none on the area's one-pixel border, on the
// area's other pixels or beyond the ring; and its box is drawn again when it
// changes.
TEST(Compositor, TheBackdropShowsUnderColourZeroAndInItsRing) {
    std::vector<std::uint8_t> pixels(pageWidth * pageHeight, 5);
    const PixelRect area{10, 8, 6, 4};
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            pixels[static_cast<std::size_t>(y * pageWidth + x)] = (x + y) % 3 == 0 ? 0 : 9;
        }
    }
    const Palette palette{};
    Compositor c;
    c.takePage(pageWidth, pageHeight, pixels, &palette, true, {});
    c.clearPending();
    for (const BackdropPattern pattern : {BackdropPattern::checkerboard, BackdropPattern::colourStripes}) {
        const BackdropView backdrop{.pattern = pattern, .area = area, .margin = 2};
        c.setOverlays({}, {}, {}, 0, backdrop);
        const auto rects = c.pending().rects();
        ASSERT_FALSE(rects.empty());
        EXPECT_TRUE(rects[0].x <= area.x - 3 && rects[0].y <= area.y - 3 &&
                    rects[0].x + rects[0].width >= area.x + area.width + 3 &&
                    rects[0].y + rects[0].height >= area.y + area.height + 3)
            << "the area, its border and its ring are drawn again";
        c.clearPending();
        std::vector<int> shown(pageWidth * pageHeight, -1);
        c.paintOverlays({0, 0, pageWidth, pageHeight},
                        [&](int x, int y, int length, OverlayInk ink, std::uint8_t attribute) {
                            ASSERT_EQ(ink, OverlayInk::attribute);
                            for (int i = x; i < x + length; ++i) shown[static_cast<std::size_t>(y * pageWidth + i)] = attribute;
                        });
        for (int y = 0; y < pageHeight; ++y) {
            for (int x = 0; x < pageWidth; ++x) {
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                const bool withBorder = x >= area.x - 1 && x <= area.x + area.width && y >= area.y - 1 &&
                                        y <= area.y + area.height;
                const bool withRing = x >= area.x - 3 && x <= area.x + area.width + 2 && y >= area.y - 3 &&
                                      y <= area.y + area.height + 2;
                const bool patterned = inside ? pixels[static_cast<std::size_t>(y * pageWidth + x)] == 0
                                              : withRing && !withBorder;
                const int expected = patterned ? backdropAttribute(backdrop, x, y) : -1;
                ASSERT_EQ(shown[static_cast<std::size_t>(y * pageWidth + x)], expected) << x << "," << y;
            }
        }
    }
    c.setOverlays({}, {}, {}, 0, {});
    EXPECT_TRUE(c.hasPending()) << "a backdrop that goes is drawn over again";
}

}  // namespace
}  // namespace morv::platform
