/*
 * Turns what the compositor reports as out of date into RGBA words and gathers the touched
 * rectangles for the canvas. Page, overlay and blink changes go to the compositor first and then
 * through paintPending, which repaints the pending rectangles and moves them into dirty_. They
 * collect there until takeChanges empties it, so several changes can share one transfer.
 */
#include "platform/web/canvas_picture.h"

#include <algorithm>
#include <utility>

#include "platform/frame_colours.h"
#include "platform/pointer_arrow.h"

namespace morv::platform::web {

namespace {

// A canvas wants red in the lowest byte; the window's ARGB has blue there.
std::uint32_t rgbaOfArgb(std::uint32_t argb) {
    // Alpha and green stay put while red and blue swap: 0xFF112233 becomes 0xFF332211.
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

void CanvasPicture::takePage(int width, int height, std::span<const std::uint8_t> pixels, const Palette& palette,
                             bool whole, std::span<const PixelRect> changed, std::shared_ptr<const void> keeper) {
    const Compositor::Taken taken =
        compositor_.takePage(width, height, pixels, &palette, whole, changed, std::move(keeper));
    // The buffer must have the new size before paintPending writes into it, and rectangles noted
    // for the old size could lie outside the new picture.
    if (taken.resized) {
        rgba_.assign(compositor_.page().size(), 0);
        dirty_.clear();
    }
    // The converted table is kept between pages, and has to be renewed before painting or the
    // pending pixels would get the old colours.
    if (taken.resized || taken.recoloured) {
        const std::array<std::uint32_t, 256> argb = argbPalette(compositor_.palette());
        std::transform(argb.begin(), argb.end(), colours_.begin(), rgbaOfArgb);
    }
    paintPending();
}

bool CanvasPicture::setOverlay(const PictureOverlay& overlay, std::int64_t nowUs) {
    const bool restarted = compositor_.setOverlays(
        PointerView{.shown = overlay.pointerShown, .x = overlay.pointerX, .y = overlay.pointerY},
        CaretView{.shown = overlay.caretShown, .box = overlay.caretBox, .attribute = overlay.caretAttribute},
        overlay.mark, nowUs, overlay.backdrop);
    paintPending();
    return restarted;
}

void CanvasPicture::setCaretPhase(bool on) {
    compositor_.setCaretLit(on);
    paintPending();
}

void CanvasPicture::noteInput(std::int64_t nowUs) {
    compositor_.noteInput(nowUs);
    paintPending();
}

void CanvasPicture::advance(std::int64_t nowUs) {
    compositor_.advance(nowUs);
    paintPending();
}

void CanvasPicture::paintPending() {
    if (!compositor_.hasPending()) {
        return;
    }
    const int width = compositor_.width();
    const auto row = [&](int y) { return rgba_.begin() + static_cast<std::ptrdiff_t>(y) * width; };
    // Page pixels go down before the overlays, which wipes a pointer or caret that has moved away.
    for (const PixelRect& r : compositor_.pending().rects()) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            const std::span<const std::uint8_t> page = compositor_.pageRow(y);
            std::transform(page.begin() + r.x, page.begin() + r.x + r.width, row(y) + r.x,
                           [this](std::uint8_t attribute) { return colours_[attribute]; });
        }
        // The arrow's two inks are black and white, the same in either byte order.
        compositor_.paintOverlays(r, [&](int x, int y, int length, OverlayInk ink, std::uint8_t attribute) {
            // Black and white are the same in either byte order.
            const std::uint32_t colour = ink == OverlayInk::attribute ? colours_[attribute]
                                         : ink == OverlayInk::arrowOutline || ink == OverlayInk::markDark
                                             ? arrowOutlineArgb
                                             : arrowFillArgb;
            std::fill_n(row(y) + x, length, colour);
        });
        // The corners passed are inclusive: x 10 with width 4 covers 10 to 13.
        dirty_.add(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, width, compositor_.height());
    }
    compositor_.clearPending();
}

std::vector<PixelRect> CanvasPicture::takeChanges() {
    const std::span<const PixelRect> rects = dirty_.rects();
    // Copied first, because the span views storage that clear() empties.
    std::vector<PixelRect> changes(rects.begin(), rects.end());
    dirty_.clear();
    return changes;
}

}  // namespace morv::platform::web
