// The picture a page's canvas shows: the visible page through the palette,
// with the caret and the mouse pointer painted over it, kept as the RGBA
// bytes that a canvas takes, and the rectangles that changed since the
// canvas was last given them.
//
// What the page, the pointer and the caret are, and which of their pixels
// are out of date, is the Compositor's (platform/compositor.h); this class
// only paints them into the canvas's bytes, as soon as they change. Kept
// free of Emscripten so that it can be checked in the native build.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/changed_area.h"
#include "platform/compositor.h"
#include "platform/host.h"

namespace morv::platform::web {

struct PictureOverlay {
    bool pointerShown = false;
    int pointerX = 0;  // the arrow's tip, frame pixels
    int pointerY = 0;
    bool caretShown = false;  // shown by the program; it is drawn only in the blink's on phase
    PixelRect caretBox;
    std::uint8_t caretAttribute = 0;
    MarkView mark{};  // the checkerboard box over the page, under the pointer
    BackdropView backdrop{};
};

class CanvasPicture {
public:
    int width() const { return compositor_.width(); }
    int height() const { return compositor_.height(); }
    // One pixel a word, bytes red, green, blue, alpha in memory.
    std::span<const std::uint32_t> rgba() const { return rgba_; }

    // The page's pixels changed: everything when `whole` (or the size
    // changed), otherwise the `changed` rectangles. `pixels` holds width by
    // height attributes, row by row; a `keeper` keeps them (Frame).
    void takePage(int width, int height, std::span<const std::uint8_t> pixels, const Palette& palette, bool whole,
                  std::span<const PixelRect> changed, std::shared_ptr<const void> keeper = nullptr);
    // The pointer and caret to paint. A caret that appears, moves or changes
    // colour starts its blink in the on phase; the answer says whether it did.
    bool setOverlay(const PictureOverlay& overlay, std::int64_t nowUs = 0);
    void setCaretPhase(bool on);
    bool caretPhase() const { return compositor_.caretLit(); }
    // The caret's blink (Compositor): input restarts it, time moves it on.
    void noteInput(std::int64_t nowUs);
    void advance(std::int64_t nowUs);
    std::optional<std::int64_t> nextBlinkUs(std::int64_t nowUs) const { return compositor_.nextBlinkUs(nowUs); }

    bool hasChanges() const { return !dirty_.empty(); }
    // The rectangles to put on the canvas, inside the picture, joined where
    // they meet and few (ChangedArea); afterwards none.
    std::vector<PixelRect> takeChanges();

private:
    // Paints what the compositor has pending into the bytes.
    void paintPending();

    Compositor compositor_;
    std::vector<std::uint32_t> rgba_;
    std::array<std::uint32_t, 256> colours_{};
    ChangedArea dirty_;
};

}  // namespace morv::platform::web
