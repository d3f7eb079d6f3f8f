// The X connection and window under an SDL window, for the few requests
// that SDL's own calls make slower than they need be.
#pragma once

#include <SDL.h>

#include <optional>

using Display = struct _XDisplay;

namespace morv::platform {

struct X11Window {
    Display* display;
    unsigned long window;  // the X window's id
};

// Empty when the window is not on X11.
std::optional<X11Window> x11WindowOf(SDL_Window* window);

}  // namespace morv::platform
