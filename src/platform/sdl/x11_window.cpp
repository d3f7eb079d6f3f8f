/*
 * Finds the X connection and window id beneath an SDL window.
 */
#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>

namespace morv::platform {

std::optional<X11Window> x11WindowOf(SDL_Window* window) {
    if (window == nullptr) {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

}  // namespace morv::platform
