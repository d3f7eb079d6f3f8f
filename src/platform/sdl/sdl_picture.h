// The window and what it shows: the visible page scaled into the display's
// 4:3 shape, letterboxed, with the pointer and the caret over it.
//
// The picture is drawn straight into the window system's framebuffer of the
// window, and only the window rectangles under what changed are put to the
// screen: a key press that changes a few hundred page pixels puts a few
// hundred window pixels, not the whole window. The whole window is drawn
// after a mode change, a page flip, a palette change, a resize or an expose.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/compositor.h"
#include "platform/host.h"
#include "platform/present_pacer.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/x11_first_picture.h"
#include "platform/sdl/x11_put.h"
#include "platform/window_geometry.h"

namespace morv::platform {

class SdlPicture {
public:
    SdlPicture();  // opens the window; throws HostStartError

    SDL_Window* window() const { return window_.get(); }
    // Where the pointer is over the window, in the pixels of a frame of the
    // given size; none while it is elsewhere.
    std::optional<PixelPoint> pointerIn(int frameWidth, int frameHeight) const;

    // The frame to show; it is put to the screen when showIfDue allows.
    void take(const Frame& frame);
    // Puts what is waiting to the screen, unless the refresh interval says wait.
    void showIfDue();
    // The whole window must be drawn again (expose, resize, full screen).
    void invalidate() { wholeWindow_ = true; }
    void updateRefreshRate();
    // Gives the window its smallest size; a round trip to the window system,
    // so it waits for the first picture.
    void limitSize();

    // How long a wait may last, in milliseconds, so that neither a picture
    // held back by the refresh interval nor the caret's next blink is late;
    // nothing when the picture needs nothing.
    std::optional<int> msUntilDue() const;

    // The frame pixel under a window position (outside the frame over the bars).
    PixelPoint toFrame(int windowX, int windowY) const;
    bool hasFrame() const { return compositor_.hasPage(); }
    // What the first picture answers of the window system's events.
    X11FirstPicture& firstPicture() { return *firstPicture_; }
    // A key or a button was pressed: the caret blinks afresh.
    void noteInput() { compositor_.noteInput(sdl::steadyUs()); }

private:
    int width() const { return compositor_.width(); }
    int height() const { return compositor_.height(); }
    void drawWholeWindow();
    // Scales the page pixels of `pageRect` into the window rectangle they
    // cover, with the caret and the pointer over them.
    void drawPageRect(const PixelRect& pageRect, std::vector<SDL_Rect>& windowRects);
    void drawOverlays(const PixelRect& pageRect);
    void fillBars(SDL_Surface* target);
    // Row `pictureY` of the picture's area of the framebuffer, at its left edge.
    std::uint32_t* windowRow(int pictureY);
    bool surfaceFits();
    void mapAxes();

    sdl::WindowPtr window_;
    X11Put x11Put_;
    std::optional<X11FirstPicture> firstPicture_;
    SDL_Surface* surface_ = nullptr;  // owned by the window
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    sdl::SurfacePtr shadow_;                       // only for a framebuffer that is not 32 bits deep
    const SDL_PixelFormat* coloursFor_ = nullptr;  // the format colours_ are in
    std::uint32_t arrowOutline_ = 0;
    std::uint32_t arrowFill_ = 0;
    PresentPacer pacer_;

    Compositor compositor_;  // the page as presented, its overlays, what waits to be put
    std::array<std::uint32_t, 256> colours_{};
    bool wholeWindow_ = true;  // the whole window waits
    // The window position where each page column and row begins (one more
    // entry for the end), and the page row of each window row.
    PixelRect picture_;
    std::vector<int> windowX_, windowY_, pageY_;
    int mappedWindowWidth_ = -1, mappedWindowHeight_ = -1, mappedWidth_ = -1, mappedHeight_ = -1;
};

}  // namespace morv::platform
