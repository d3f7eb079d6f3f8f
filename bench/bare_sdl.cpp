// The floor of the editor's own stack, for bench/measure.sh: SDL's video
// subsystem, a 960 by 720 window drawn through its framebuffer surface, and
// nothing else. It shows a grey picture and fills a rectangle on each
// input: a key press turns the square at (40, 40) red or green, a button
// press paints a small square in a colour of its own at the pointer. Only
// the rectangle that changed is put (SDL_UpdateWindowSurfaceRects), the
// least SDL can do for a change; the whole window only for the first
// picture and an expose. Waits in SDL_WaitEvent.
#include <SDL.h>

#include <array>
#include <cstdio>

namespace {

struct Colour {
    Uint8 red;
    Uint8 green;
    Uint8 blue;
};

constexpr std::array<Colour, 2> keyColours{{{200, 40, 40}, {40, 200, 40}}};
constexpr std::array<Colour, 3> clickColours{{{40, 40, 200}, {200, 200, 40}, {200, 40, 200}}};
constexpr SDL_Rect square{40, 40, 64, 64};

void fill(SDL_Surface* surface, Colour c, const SDL_Rect& r) {
    SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, c.red, c.green, c.blue));
}

void drawWhole(SDL_Window* window, SDL_Surface* surface, std::size_t keys) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 128, 128, 128));
    fill(surface, keyColours[keys % keyColours.size()], square);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int, char**) {
    // Without this SDL opens an OpenGL context to decide how to put the
    // window's surface, and the OpenGL driver's loading is no floor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "bare SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::size_t keys = 0;
    std::size_t clicks = 0;
    drawWhole(window, surface, keys);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
        if (event.type == SDL_KEYDOWN) {
            fill(surface, keyColours[++keys % keyColours.size()], square);
            SDL_UpdateWindowSurfaceRects(window, &square, 1);
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            const SDL_Rect dot{event.button.x - 2, event.button.y - 2, 5, 5};
            fill(surface, clickColours[clicks++ % clickColours.size()], dot);
            SDL_UpdateWindowSurfaceRects(window, &dot, 1);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            surface = SDL_GetWindowSurface(window);
            if (surface == nullptr) {
                return 1;
            }
            drawWhole(window, surface, keys);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
