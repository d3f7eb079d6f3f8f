// Small changes of the window put straight to the X server, without the
// round trip that SDL's put waits for.
//
// SDL puts the window's framebuffer through shared memory and then waits
// for the server to answer (the memory must not change while the server
// reads it): a second wake-up of the program for every picture, which is
// most of what a blinking caret or a cursor move costs at rest. A few
// hundred pixels are cheaper sent in the request itself, which the server
// copies; nothing is left to wait for. Used only on X11 with a 32-bit
// framebuffer in the window's own pixel format; elsewhere, and for large
// changes, SDL puts the picture.
#pragma once

#include <SDL.h>

#include <memory>
#include <span>

namespace morv::platform {

class X11Put {
public:
    X11Put();
    ~X11Put();
    X11Put(const X11Put&) = delete;
    X11Put& operator=(const X11Put&) = delete;

    // Puts the rectangles of `framebuffer` (the window's surface) into the
    // window; false when this way cannot, and SDL must.
    bool put(SDL_Window* window, const SDL_Surface& framebuffer, std::span<const SDL_Rect> rects);

    // Past this many pixels in all, shared memory is the cheaper way.
    static constexpr long maxPixels = 64 * 1024;

private:
    struct Connection;
    bool connect(SDL_Window* window, const SDL_Surface& framebuffer);

    std::unique_ptr<Connection> connection_;
    bool unusable_ = false;
};

}  // namespace morv::platform
