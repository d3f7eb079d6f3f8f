#include "platform/sdl/sdl_window_icon.h"

#include <vector>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_icon.h"

namespace morv::platform {

void setWindowIcon(SDL_Window* window) {
    const WindowIcon icon = windowIcon();
    // SDL takes the pixels as writable; it only reads them, but a copy keeps
    // the generated table const.
    std::vector<std::uint32_t> pixels(icon.argb.begin(), icon.argb.end());
    const sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (surface) {
        SDL_SetWindowIcon(window, surface.get());
    }
}

}  // namespace morv::platform
