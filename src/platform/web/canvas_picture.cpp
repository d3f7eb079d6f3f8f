#include "platform/web/canvas_picture.h"

#include <algorithm>

#include "platform/frame_colours.h"
#include "platform/pointer_arrow.h"

namespace morv::platform::web {

namespace {

// A canvas wants red in the lowest byte; the window's ARGB has blue there.
std::uint32_t rgbaOfArgb(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

bool empty(const PixelRect& r) { return r.width <= 0 || r.height <= 0; }

}  // namespace

PixelRect CanvasPicture::clipped(PixelRect r) const {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, width_);
    const int bottom = std::min(r.y + r.height, height_);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

void CanvasPicture::takePage(int width, int height, std::span<const std::uint8_t> pixels, const Palette& palette,
                             bool whole, std::span<const PixelRect> changed) {
    const auto count = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (count == 0 || pixels.size() < count) {
        return;
    }
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        page_.assign(count, 0);
        rgba_.assign(count, 0);
        whole = true;
    }
    const std::array<std::uint32_t, 256> argb = argbPalette(palette);
    std::array<std::uint32_t, 256> colours{};
    std::transform(argb.begin(), argb.end(), colours.begin(), rgbaOfArgb);
    if (colours != colours_) {
        colours_ = colours;
        whole = true;
    }
    const PixelRect all{0, 0, width_, height_};
    const std::span<const PixelRect> rects = whole ? std::span<const PixelRect>(&all, 1) : changed;
    for (const PixelRect& raw : rects) {
        const PixelRect r = clipped(raw);
        if (empty(r)) {
            continue;
        }
        for (int y = r.y; y < r.y + r.height; ++y) {
            const auto from =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(r.x);
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), r.width,
                        page_.begin() + static_cast<std::ptrdiff_t>(from));
        }
        restore(r);
        markChanged(r);
    }
    drawOverlay();  // the new pixels may have covered part of it
}

void CanvasPicture::restore(PixelRect r) {
    r = clipped(r);
    for (int y = r.y; y < r.y + r.height; ++y) {
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::size_t i = row + static_cast<std::size_t>(x);
            rgba_[i] = colours_[page_[i]];
        }
    }
}

PixelRect CanvasPicture::pointerBox(const PictureOverlay& o) const {
    if (!o.pointerShown) {
        return {};
    }
    return clipped({o.pointerX, o.pointerY, arrowWidth, arrowHeight});
}

void CanvasPicture::drawOverlay() {
    if (rgba_.empty()) {
        return;
    }
    if (caretDrawn(overlay_)) {
        const PixelRect box = clipped(overlay_.caretBox);
        for (int y = box.y; y < box.y + box.height; ++y) {
            const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
            std::fill_n(rgba_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(box.x)), box.width,
                        colours_[overlay_.caretAttribute]);
        }
    }
    if (overlay_.pointerShown) {
        // The arrow's two inks are black and white, the same in either byte order.
        drawPointerArrow(rgba_, width_, height_, static_cast<std::size_t>(width_), overlay_.pointerX,
                         overlay_.pointerY);
    }
}

void CanvasPicture::replaceOverlay(const PictureOverlay& next, bool nextCaretOn) {
    const PixelRect oldPointer = pointerBox(overlay_);
    const PixelRect oldCaret = caretDrawn(overlay_) ? clipped(overlay_.caretBox) : PixelRect{};
    overlay_ = next;
    caretOn_ = nextCaretOn;
    const PixelRect newPointer = pointerBox(overlay_);
    const PixelRect newCaret = caretDrawn(overlay_) ? clipped(overlay_.caretBox) : PixelRect{};
    if (oldPointer == newPointer && oldCaret == newCaret) {
        return;  // the same pixels as before
    }
    for (const PixelRect& r : {oldPointer, oldCaret}) {
        if (!empty(r)) {
            restore(r);
            markChanged(r);
        }
    }
    drawOverlay();
    for (const PixelRect& r : {newPointer, newCaret}) {
        if (!empty(r)) {
            markChanged(r);
        }
    }
}

bool CanvasPicture::setOverlay(const PictureOverlay& overlay) {
    // A caret that moves or appears starts its blink shown, as a cursor does
    // when typing moves it.
    const bool caretMoved = overlay.caretShown && (!overlay_.caretShown || !(overlay.caretBox == overlay_.caretBox) ||
                                                   overlay.caretAttribute != overlay_.caretAttribute);
    replaceOverlay(overlay, caretMoved ? true : caretOn_);
    return caretMoved;
}

void CanvasPicture::setCaretPhase(bool on) { replaceOverlay(overlay_, on); }

void CanvasPicture::markChanged(PixelRect r) {
    r = clipped(r);
    if (!empty(r)) {
        dirty_.add(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, width_, height_);
    }
}

std::vector<PixelRect> CanvasPicture::takeChanges() {
    const std::span<const PixelRect> rects = dirty_.rects();
    std::vector<PixelRect> changes(rects.begin(), rects.end());
    dirty_.clear();
    return changes;
}

}  // namespace morv::platform::web
