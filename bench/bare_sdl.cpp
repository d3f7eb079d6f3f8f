// The floor of the editor's own stack, for bench/measure.sh: SDL's video
// subsystem, a 960 by 720 window and SDL's software renderer, and nothing
// else. It shows a grey picture and fills a rectangle on each input: a key
// press turns the square at (40, 40) red or green, a button press paints a
// small square in a colour of its own at the pointer. Waits in SDL_WaitEvent.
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

void fill(SDL_Renderer* renderer, Colour c, SDL_Rect r) {
    SDL_SetRenderDrawColor(renderer, c.red, c.green, c.blue, 255);
    SDL_RenderFillRect(renderer, &r);
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Without this SDL opens an OpenGL context to decide how to put the
    // window's surface, and the OpenGL driver's loading is no floor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);
    SDL_RenderClear(renderer);
    fill(renderer, keyColours[0], {40, 40, 64, 64});
    SDL_RenderPresent(renderer);
    std::size_t keys = 0;
    std::size_t clicks = 0;
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
        if (event.type == SDL_KEYDOWN) {
            fill(renderer, keyColours[++keys % keyColours.size()], {40, 40, 64, 64});
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            fill(renderer, clickColours[clicks++ % clickColours.size()],
                 {event.button.x - 2, event.button.y - 2, 5, 5});
        } else if (!(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
            continue;
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
