/*
 * Keeps the current page, its palette and the overlays drawn over it, and gathers in pending_ the
 * area that has to be drawn again. take() brings in the page first and the overlays after it, so
 * that overlay marks are clipped to the new page size. noteInput() and advance() drive the caret's
 * blink between frames, and nextBlinkUs() tells when advance() will next have something to change.
 */
#include "platform/compositor.h"

#include <cstring>

namespace morv::platform {

Compositor::Taken Compositor::takePage(int width, int height, std::span<const std::uint8_t> pixels,
                                       const Palette* palette, bool whole, std::span<const PixelRect> changed,
                                       std::shared_ptr<const void> keeper) {
    Taken taken;
    const auto count = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    // Checked before any member changes, so a refused page leaves the last one in place; a
    // negative side counts as 0 and is refused here too.
    if (count == 0 || pixels.size() < count) {
        return taken;
    }
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pending_.clear();  // rectangles of the old size mean nothing now
        taken.resized = true;
    }
    if (palette != nullptr && *palette != palette_) {
        palette_ = *palette;
        taken.recoloured = true;
    }
    // Pixels of another keeper, or kept ones after copied ones (or the other
    // way), are new everywhere: what is shown was not drawn from them.
    const bool everything = whole || taken.resized || taken.recoloured || keeper != keeper_;
    // Kept pixels are only pointed at, with the keeper held alongside them; without a keeper they
    // are copied.
    if (keeper) {
        keeper_ = std::move(keeper);
        kept_ = pixels.first(count);
        copy_ = {};
    } else {
        keeper_.reset();
        kept_ = {};
        // At an unchanged size this leaves the earlier bytes alone, which lets the loop below copy
        // just the changed rectangles.
        copy_.resize(count);
    }
    if (everything) {
        if (!keeper_) {
            std::memcpy(copy_.data(), pixels.data(), count);
        }
        markAll();
        return taken;
    }
    const auto stride = static_cast<std::size_t>(width_);
    for (const PixelRect& raw : changed) {
        const int left = std::max(raw.x, 0);
        const int top = std::max(raw.y, 0);
        // Clipped before the copy, since these bounds index both buffers: x -2 with width 5 gives
        // columns 0 to 2, three bytes a row.
        const int right = std::min(raw.x + raw.width, width_);
        const int bottom = std::min(raw.y + raw.height, height_);
        if (left >= right || top >= bottom) {
            continue;
        }
        if (!keeper_) {
            for (int y = top; y < bottom; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(left);
                std::memcpy(copy_.data() + at, pixels.data() + at, static_cast<std::size_t>(right - left));
            }
        }
        mark({left, top, right - left, bottom - top});
    }
    return taken;
}

bool Compositor::setOverlays(const PointerView& pointer, const CaretView& caret, const MarkView& mark,
                             std::int64_t nowUs, const BackdropView& backdrop) {
    if (pointer == pointer_ && caret == caret_ && mark == mark_ && backdrop == backdrop_) {
        return false;
    }
    // The blink starts afresh for a caret that appears, moves or changes its attribute, but not
    // when only another overlay changed.
    const bool restart =
        caret.shown && !(caret_.shown && caret.box == caret_.box && caret.attribute == caret_.attribute);
    // Must come before the members are overwritten, or the places the old overlays leave would not
    // be redrawn.
    markOverlays();  // what the old ones covered
    pointer_ = pointer;
    caret_ = caret;
    mark_ = mark;
    backdrop_ = backdrop;
    if (restart) {
        blink_.restart(nowUs);
        caretLit_ = true;
    }
    markOverlays();
    return restart;
}

Compositor::Taken Compositor::take(const Frame& frame, std::int64_t nowUs) {
    const Taken taken = takePage(frame.width, frame.height, frame.pixels, frame.palette, frame.whole, frame.changed,
                                 frame.pixelsKeeper);
    setOverlays(frame.pointer, frame.caret, frame.mark, nowUs, frame.backdrop);
    return taken;
}

void Compositor::noteInput(std::int64_t nowUs) {
    blink_.restart(nowUs);
    setCaretLit(true);
}

void Compositor::advance(std::int64_t nowUs) {
    // While hidden, the caret keeps its last state; setOverlays() lights it when it is shown
    // again.
    if (caret_.shown) {
        setCaretLit(blink_.lit(nowUs));
    }
}

std::optional<std::int64_t> Compositor::nextBlinkUs(std::int64_t nowUs) const {
    if (!caret_.shown) {
        return std::nullopt;
    }
    return blink_.nextChangeUs(nowUs);
}

void Compositor::setCaretLit(bool lit) {
    if (lit == caretLit_) {
        return;
    }
    caretLit_ = lit;
    if (caret_.shown) {
        mark(caret_.box);
    }
}

void Compositor::markAll() {
    if (hasPage()) {
        pending_.add(0, 0, width_ - 1, height_ - 1, width_, height_);
    }
}

void Compositor::markOverlays() {
    if (pointer_.shown) {
        mark({pointer_.x, pointer_.y, arrowWidth, arrowHeight});
    }
    // A dark caret covers nothing, so its box needs no mark.
    if (caret_.shown && caretLit_) {
        mark(caret_.box);
    }
    if (mark_.shown) {
        mark(mark_.box);
    }
    mark(backdropBox());
}

PixelRect Compositor::backdropBox() const {
    if (backdrop_.pattern == BackdropPattern::none) {
        return {};
    }
    const PixelRect& a = backdrop_.area;
    // Margin 2 grows the area by 3 on each side: 20 by 5 at (10, 10) becomes 26 by 11 at (7, 7).
    const int grow = backdrop_.margin + 1;
    return {a.x - grow, a.y - grow, a.width + 2 * grow, a.height + 2 * grow};
}

void Compositor::mark(const PixelRect& r) {
    // add() takes both corners as included and in either order, so a width of 0 at x 5 would
    // become columns 4 to 5 instead of nothing.
    if (r.width > 0 && r.height > 0 && hasPage()) {
        pending_.add(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, width_, height_);
    }
}

}  // namespace morv::platform
