// The picture a page's canvas shows: the visible page through the palette,
// with the caret and the mouse pointer painted over it, kept as the RGBA
// bytes that a canvas takes, and the rectangles that changed since the
// canvas was last given them.
//
// The page's own pixels are kept beside the picture, so that what lay under
// a pointer that moved or a caret that blinked off can be put back without
// the program presenting again. Kept free of Emscripten so that it can be
// checked in the native build.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/changed_area.h"
#include "platform/host.h"

namespace morv::platform::web {

struct PictureOverlay {
    bool pointerShown = false;
    int pointerX = 0;  // the arrow's tip, frame pixels
    int pointerY = 0;
    bool caretShown = false;  // shown by the program; it is drawn only in the blink's on phase
    PixelRect caretBox;
    std::uint8_t caretAttribute = 0;
};

class CanvasPicture {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    // One pixel a word, bytes red, green, blue, alpha in memory.
    std::span<const std::uint32_t> rgba() const { return rgba_; }

    // The page's pixels changed: everything when `whole` (or the size
    // changed), otherwise the `changed` rectangles. `pixels` holds width by
    // height attributes, row by row.
    void takePage(int width, int height, std::span<const std::uint8_t> pixels, const Palette& palette, bool whole,
                  std::span<const PixelRect> changed);
    // The pointer and caret to paint. A caret that appears, moves or changes
    // colour starts its blink in the on phase; the answer says whether it did.
    bool setOverlay(const PictureOverlay& overlay);
    void setCaretPhase(bool on);
    bool caretPhase() const { return caretOn_; }

    bool hasChanges() const { return !dirty_.empty(); }
    // The rectangles to put on the canvas, inside the picture, joined where
    // they meet and few (ChangedArea); afterwards none.
    std::vector<PixelRect> takeChanges();

private:
    PixelRect clipped(PixelRect r) const;
    void restore(PixelRect r);  // the page's own colours, no overlay
    void drawOverlay();
    void markChanged(PixelRect r);
    PixelRect pointerBox(const PictureOverlay& o) const;
    bool caretDrawn(const PictureOverlay& o) const { return o.caretShown && caretOn_; }
    // Puts back what the old overlay covered and paints `next` over it.
    void replaceOverlay(const PictureOverlay& next, bool nextCaretOn);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> page_;
    std::vector<std::uint32_t> rgba_;
    std::array<std::uint32_t, 256> colours_{};
    PictureOverlay overlay_;
    bool caretOn_ = true;
    ChangedArea dirty_;
};

}  // namespace morv::platform::web
