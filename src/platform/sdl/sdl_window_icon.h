// The window's icon, as window managers show it in task bars and switchers
// before (or without) matching the window to its desktop entry.
#pragma once

#include <SDL.h>

namespace morv::platform {

// Sets the project's icon on the window; a window system that cannot take
// one (SDL has none for Wayland) keeps what it shows.
void setWindowIcon(SDL_Window* window);

}  // namespace morv::platform
