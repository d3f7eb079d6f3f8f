// What every host shows: the visible page, the mouse pointer and the caret
// over it, the caret's blink, and the page rectangles whose shown pixels are
// out of date.
//
// A host hands each presented frame to take(), which notes the rectangles
// that changed (everything after a mode change, a page flip, a palette change
// or a size change) and where the pointer and the caret were and now are, so
// that what lay under them is drawn again. The page is the presenter's own
// pixels while it keeps them for the host (Frame::pixelsKeeper), else a copy
// of the changed rectangles. The host then draws each pending rectangle its
// own way (scaled into a window, or into a canvas's bytes): the page's pixels
// first, then paintOverlays() over them, and calls clearPending(). The
// overlays are never drawn into the page, so captures never see them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/caret_blink.h"
#include "platform/changed_area.h"
#include "platform/host.h"
#include "platform/pointer_arrow.h"

namespace morv::platform {

// The ink of a pixel of the overlays: an attribute of the palette (the
// backdrop's pattern, the caret), one of the mark's checkerboard's two, or
// one of the arrow's.
enum class OverlayInk { attribute, markDark, markLight, arrowOutline, arrowFill };

class Compositor {
public:
    // What take() found beyond the changed rectangles.
    struct Taken {
        bool resized = false;     // another size: everything is new
        bool recoloured = false;  // another palette: every colour is new
    };

    // The page's pixels changed: the `changed` rectangles of `pixels`
    // (width by height attributes, row by row), or all of them when `whole`,
    // at the first page, and when the size or the palette changed. A page
    // with too few pixels for its size is ignored; a missing palette keeps
    // the last one. With a `keeper` the page is `pixels` themselves from now
    // on; without one, the rectangles are copied.
    Taken takePage(int width, int height, std::span<const std::uint8_t> pixels, const Palette* palette, bool whole,
                   std::span<const PixelRect> changed, std::shared_ptr<const void> keeper = nullptr);
    // The pointer, the caret and the mark to draw over the page, and the
    // backdrop under a part of it. A caret that appears, moves or changes
    // colour starts its blink lit; the answer says whether it did.
    bool setOverlays(const PointerView& pointer, const CaretView& caret, const MarkView& mark, std::int64_t nowUs,
                     const BackdropView& backdrop = {});
    // Both of the above for one frame.
    Taken take(const Frame& frame, std::int64_t nowUs);

    // A key or a button was pressed: the caret blinks afresh, lit.
    void noteInput(std::int64_t nowUs);
    // The blink's phase at `nowUs`; the caret's box is pending when it changed.
    void advance(std::int64_t nowUs);
    // When advance() has something to do next; nothing while the caret is
    // hidden or lit steadily.
    std::optional<std::int64_t> nextBlinkUs(std::int64_t nowUs) const;
    // Sets the blink's phase directly.
    void setCaretLit(bool lit);
    bool caretLit() const { return caretLit_; }

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasPage() const { return width_ > 0 && height_ > 0; }
    std::span<const std::uint8_t> page() const { return keeper_ ? kept_ : std::span<const std::uint8_t>(copy_); }
    std::span<const std::uint8_t> pageRow(int y) const {
        return page().subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
                              static_cast<std::size_t>(width_));
    }
    const Palette& palette() const { return palette_; }
    const PointerView& pointer() const { return pointer_; }
    const CaretView& caret() const { return caret_; }
    const MarkView& mark() const { return mark_; }
    const BackdropView& backdrop() const { return backdrop_; }

    // The page rectangles to draw again, joined and few (ChangedArea).
    const ChangedArea& pending() const { return pending_; }
    bool hasPending() const { return !pending_.empty(); }
    void markAll();
    void clearPending() { pending_.clear(); }

    // Calls paint(x, y, length, ink, attribute) for each run of overlay
    // pixels in row y inside `area` (`attribute` for OverlayInk::attribute):
    // the backdrop's pattern first (on the pixels of attribute 0 inside its
    // area and on all of its ring), then the caret (when lit), the mark over
    // it (dark where x + y is even) and the pointer over all.
    template <typename Paint>
    void paintOverlays(const PixelRect& area, Paint&& paint) const;

private:
    // The backdrop's area with its border and its ring; empty without one.
    PixelRect backdropBox() const;
    void markOverlays();
    void mark(const PixelRect& r);

    int width_ = 0;
    int height_ = 0;
    // What is shown: the presenter's pixels while keeper_ keeps them, else copy_.
    std::shared_ptr<const void> keeper_;
    std::span<const std::uint8_t> kept_;
    std::vector<std::uint8_t> copy_;
    Palette palette_{};
    PointerView pointer_;
    CaretView caret_;
    MarkView mark_;
    BackdropView backdrop_;
    CaretBlink blink_;
    bool caretLit_ = true;
    ChangedArea pending_;
};

template <typename Paint>
void Compositor::paintOverlays(const PixelRect& area, Paint&& paint) const {
    const int areaRight = std::min(area.x + area.width, width_);
    const int areaBottom = std::min(area.y + area.height, height_);
    const int areaLeft = std::max(area.x, 0);
    const int areaTop = std::max(area.y, 0);
    if (backdrop_.pattern != BackdropPattern::none) {
        const PixelRect box = backdropBox();
        const PixelRect& a = backdrop_.area;
        for (int y = std::max(box.y, areaTop); y < std::min(box.y + box.height, areaBottom); ++y) {
            const std::span<const std::uint8_t> row = pageRow(y);
            for (int x = std::max(box.x, areaLeft); x < std::min(box.x + box.width, areaRight); ++x) {
                const bool inside = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
                const bool border = !inside && x >= a.x - 1 && x <= a.x + a.width && y >= a.y - 1 && y <= a.y + a.height;
                if ((inside && row[static_cast<std::size_t>(x)] == 0) || (!inside && !border)) {
                    paint(x, y, 1, OverlayInk::attribute, backdropAttribute(backdrop_, x, y));
                }
            }
        }
    }
    if (caret_.shown && caretLit_) {
        const PixelRect& b = caret_.box;
        const int left = std::max(b.x, areaLeft);
        const int right = std::min(b.x + b.width, areaRight);
        for (int y = std::max(b.y, areaTop); y < std::min(b.y + b.height, areaBottom) && left < right; ++y) {
            paint(left, y, right - left, OverlayInk::attribute, caret_.attribute);
        }
    }
    if (mark_.shown) {
        const PixelRect& b = mark_.box;
        const int left = std::max(b.x, areaLeft);
        const int right = std::min(b.x + b.width, areaRight);
        for (int y = std::max(b.y, areaTop); y < std::min(b.y + b.height, areaBottom); ++y) {
            for (int x = left; x < right; ++x) {
                paint(x, y, 1, (x + y) % 2 == 0 ? OverlayInk::markDark : OverlayInk::markLight, std::uint8_t{0});
            }
        }
    }
    if (pointer_.shown) {
        const int left = std::max(pointer_.x, areaLeft);
        const int right = std::min(pointer_.x + arrowWidth, areaRight);
        for (int y = std::max(pointer_.y, areaTop); y < std::min(pointer_.y + arrowHeight, areaBottom); ++y) {
            // Runs of one ink along the row.
            for (int x = left; x < right;) {
                const ArrowInk ink = arrowInk(x - pointer_.x, y - pointer_.y);
                int end = x + 1;
                while (end < right && arrowInk(end - pointer_.x, y - pointer_.y) == ink) ++end;
                if (ink != ArrowInk::none) {
                    paint(x, y, end - x, ink == ArrowInk::outline ? OverlayInk::arrowOutline : OverlayInk::arrowFill,
                          std::uint8_t{0});
                }
                x = end;
            }
        }
    }
}

}  // namespace morv::platform
