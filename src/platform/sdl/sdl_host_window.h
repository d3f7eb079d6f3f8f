// The inside of the SDL host, shared by its two source files: the window and
// its picture (sdl_host.cpp) and the delivery of events (sdl_host_events.cpp).
#pragma once

#include <SDL.h>

#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/present_pacer.h"
#include "platform/sdl/sdl_bell.h"
#include "platform/sdl/sdl_host.h"

namespace morv::platform {

namespace sdl {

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
using RendererPtr = std::unique_ptr<SDL_Renderer, Destroyer<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, Destroyer<SDL_DestroyTexture>>;

// SDL itself, shut down last.
struct Library {
    Library() = default;
    ~Library() { SDL_Quit(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The video subsystem on a real display; throws HostStartError when SDL
// could only offer an invisible one.
struct Video {
    Video();
    ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
};

// What the pointer looked like when the window was last drawn.
struct PointerLook {
    bool visible = false;
    int x = 0;
    int y = 0;
    friend bool operator==(const PointerLook&, const PointerLook&) = default;
};

}  // namespace sdl

struct SdlHost::Window {
    Window();

    // The picture.
    void takeFrame(const Frame& frame);
    // Draws the window if it needs it and the refresh interval allows.
    void showIfDue();
    // The same for a changed picture only, not for a pointer that was hidden,
    // shown or moved.
    void showPictureIfDue() {
        if (dirty_) {
            showIfDue();
        }
    }
    // `wantedMs` shortened so that a picture waiting to be shown is not late.
    int boundedWaitMs(int wantedMs);

    // How long ago the last event arrived.
    std::int64_t quietUs() const;

    // Events (sdl_host_events.cpp).
    void deliverArrived(EventSink& sink);
    void waitAndDeliver(EventSink& sink, int timeoutMs);
    // Half a millisecond: far below what a user or the latency goal notices.
    static constexpr std::int64_t kPumpIntervalUs = 500;

    sdl::Library library;
    sdl::Video video;
    sdl::WindowPtr window;
    sdl::RendererPtr renderer;
    sdl::TexturePtr texture;
    int textureWidth = 0;
    int textureHeight = 0;
    SdlBell bell;

private:
    sdl::PointerLook pointerLook() const;
    bool needsDrawing() { return dirty_ || pointerLook() != shownPointer_; }
    void draw();
    bool textureFits();
    void updateRefreshRate();

    void takeQueued(EventSink& sink);
    void deliver(const SDL_Event& event, EventSink& sink);
    void deliverKey(const SDL_KeyboardEvent& key, EventSink& sink);
    void deliverCharacters(std::string_view latin1, const KeyModifiers& held, EventSink& sink);
    void deliverPointer(int windowX, int windowY, EventSink& sink);
    void deliverWindowEvent(const SDL_WindowEvent& event);
    bool takeFullScreenToggle(const SDL_KeyboardEvent& key);
    std::string takeTextOfKey();

    PresentPacer pacer_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<std::uint8_t> pixels_;
    Palette palette_{};
    bool dirty_ = true;  // the window must be drawn again
    sdl::PointerLook shownPointer_;
    sdl::PointerLook pointer_;  // as the last frame asked
    std::bitset<SDL_NUM_SCANCODES> swallowed_;  // keys whose key-up the host keeps to itself
    bool fullScreen_ = false;
    std::int64_t lastInputUs_ = 0;
    std::int64_t lastPumpUs_ = 0;
};

}  // namespace morv::platform
