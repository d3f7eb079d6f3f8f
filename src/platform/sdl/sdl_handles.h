// SDL's own objects with the lifetimes of C++ ones.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace morv::platform::sdl {

inline std::int64_t steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <auto destroy>
struct Destroyer {
    template <class T>
    void operator()(T* object) const {
        destroy(object);
    }
};
using WindowPtr = std::unique_ptr<SDL_Window, Destroyer<SDL_DestroyWindow>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Destroyer<SDL_FreeSurface>>;

// SDL itself, shut down last.
struct Library {
    Library() = default;
    ~Library() { SDL_Quit(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The video subsystem on a real display; throws HostStartError when SDL
// could only offer an invisible one or the driver asked for does not exist.
struct Video {
    Video();
    ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
};

}  // namespace morv::platform::sdl
