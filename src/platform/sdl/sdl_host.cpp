#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/frame_colours.h"
#include "platform/sdl/idle_wait.h"
#include "platform/sdl/muted_stderr.h"
#include "platform/pointer_arrow.h"
#include "platform/sdl/sdl_host_window.h"
#include "platform/window_geometry.h"

namespace morv::platform {

namespace {

constexpr const char* kTitle = "MORVANTILUX";
constexpr int kInitialWidth = 960;
constexpr int kInitialHeight = 720;
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;
// A wait without a limit still comes back this often, so the caller's loop
// sees its own conditions.
constexpr int kLongestWaitMs = 50;

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// SDL falls back to its invisible drivers when no display can be opened;
// a window nobody can see is no window, unless the user chose that driver.
bool invisibleDriverNotAsked(const char* driver) {
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) {
        return false;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, driver) == nullptr;
}

std::string noDisplayMessage() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (x11 != nullptr && *x11 != '\0') {
        return std::string("cannot open the display \"") + x11 + "\"";
    }
    if (wayland != nullptr && *wayland != '\0') {
        return std::string("cannot open the Wayland display \"") + wayland + "\"";
    }
    return "no display to open the window on (DISPLAY is not set)";
}

// 960 by 720, or the largest 4:3 size that leaves a margin on a smaller screen.
SDL_Point initialWindowSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const PixelRect fit = letterbox(usable.w * 9 / 10, usable.h * 9 / 10);
        if (fit.height > 0 && fit.height < kInitialHeight) {
            return {std::max(fit.width, kMinimumWidth), std::max(fit.height, kMinimumHeight)};
        }
    }
    return {kInitialWidth, kInitialHeight};
}

// SDL's own software renderer unless the user names another: one 640 by
// 480 picture scaled into the window is little work, and an OpenGL driver
// would bring tens of megabytes of libraries and a start-up several times as
// long (on a machine without a graphics card, ninety more megabytes and a
// thread per core). Where the window system offers no framebuffer to draw
// into, any renderer SDL has.
sdl::RendererPtr createRenderer(SDL_Window* window) {
    if (SDL_getenv("SDL_RENDER_DRIVER") == nullptr) {
        // Otherwise SDL opens an OpenGL context to decide whether to draw
        // the window's own surface through OpenGL, and the driver comes anyway.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(index, &info) == 0 && std::strcmp(info.name, "software") == 0) {
                if (sdl::RendererPtr software{SDL_CreateRenderer(window, index, 0)}) {
                    return software;
                }
            }
        }
    }
    return sdl::RendererPtr{SDL_CreateRenderer(window, -1, 0)};
}

}  // namespace

sdl::Video::Video() {
    // Interrupt and terminate signals end the process as they do any other;
    // SDL would turn them into a close request that the editor may answer
    // with a question.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int failed = 0;
    {
        // SDL tries each video driver in turn; the Wayland client library
        // complains on standard error when there is no Wayland session.
        const MutedStandardError quiet;
        failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (failed != 0) {
        throw HostStartError(noDisplayMessage() + " (" + SDL_GetError() + ")");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || invisibleDriverNotAsked(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw HostStartError(noDisplayMessage());
    }
}

SdlHost::Window::Window() : lastInputUs_(sdl::steadyUs()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the pacer decides; vsync would stall the program's thread
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const SDL_Point size = initialWindowSize();
    // Hidden until the renderer exists: creating it may replace the
    // window system's window, and a shown one would flash.
    window.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        throw HostStartError(sdlError("cannot open the window"));
    }
    SDL_SetWindowMinimumSize(window.get(), kMinimumWidth, kMinimumHeight);
    renderer = createRenderer(window.get());
    if (!renderer) {
        throw HostStartError(sdlError("cannot draw into the window"));
    }
    updateRefreshRate();
    SDL_ShowWindow(window.get());
    SDL_ShowCursor(SDL_DISABLE);  // the mouse driver draws its own pointer
    SDL_StartTextInput();
    draw();
}

void SdlHost::Window::updateRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    pacer_.setRefreshRate(display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
}

std::int64_t SdlHost::Window::quietUs() const { return sdl::steadyUs() - lastInputUs_; }

void SdlHost::Window::takeFrame(const Frame& frame) {
    pointer_ = frame.pointer.shown ? sdl::PointerLook{true, frame.pointer.x, frame.pointer.y} : sdl::PointerLook{};
    const auto count = static_cast<std::size_t>(std::max(frame.width, 0)) * static_cast<std::size_t>(std::max(frame.height, 0));
    if (frame.palette == nullptr || count == 0 || frame.pixels.size() < count) {
        return;
    }
    const auto pixels = frame.pixels.first(count);
    const bool same = frame.width == frameWidth_ && frame.height == frameHeight_ && *frame.palette == palette_ &&
                      std::equal(pixels.begin(), pixels.end(), pixels_.begin(), pixels_.end());
    if (same) {
        return;
    }
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    pixels_.assign(pixels.begin(), pixels.end());
    palette_ = *frame.palette;
    dirty_ = true;
}

sdl::PointerLook SdlHost::Window::pointerLook() const {
    if (pixels_.empty()) {
        return {};
    }
    return pointer_;
}

void SdlHost::Window::showIfDue() {
    if (!needsDrawing()) {
        return;
    }
    const std::int64_t now = sdl::steadyUs();
    if (!pacer_.ready(now)) {
        return;  // a wait comes back in time to show it
    }
    draw();
    // The black window before the program's first picture (drawn again when
    // the window system shows it) must not hold that picture back.
    if (!pixels_.empty()) {
        pacer_.shown(now);
    }
}

int SdlHost::Window::boundedWaitMs(int wantedMs) {
    if (!needsDrawing()) {
        return wantedMs;
    }
    const std::int64_t untilReadyUs = pacer_.usUntilReady(sdl::steadyUs());
    return static_cast<int>(std::min<std::int64_t>(wantedMs, (untilReadyUs + 999) / 1000));
}

bool SdlHost::Window::textureFits() {
    if (texture && textureWidth == frameWidth_ && textureHeight == frameHeight_) {
        return true;
    }
    texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frameWidth_,
                                    frameHeight_));
    textureWidth = texture ? frameWidth_ : 0;
    textureHeight = texture ? frameHeight_ : 0;
    return texture != nullptr;
}

void SdlHost::Window::draw() {
    const sdl::PointerLook pointer = pointerLook();
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    if (!pixels_.empty() && textureFits()) {
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture.get(), nullptr, &locked, &pitch) == 0) {
            const auto stride = static_cast<std::size_t>(pitch) / sizeof(std::uint32_t);
            const std::span<std::uint32_t> argb(static_cast<std::uint32_t*>(locked),
                                                stride * static_cast<std::size_t>(frameHeight_));
            convertToArgb(pixels_, frameWidth_, frameHeight_, palette_, argb, stride);
            if (pointer.visible) {
                drawPointerArrow(argb, frameWidth_, frameHeight_, stride, pointer.x, pointer.y);
            }
            SDL_UnlockTexture(texture.get());
        }
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer.get(), &outputWidth, &outputHeight);
        const PixelRect picture = letterbox(outputWidth, outputHeight);
        const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &target);
    }
    SDL_RenderPresent(renderer.get());
    shownPointer_ = pointer;
    dirty_ = false;
}

// ---- SdlHost ----------------------------------------------------------------

SdlHost::SdlHost() : window_(std::make_unique<Window>()) {}

SdlHost::~SdlHost() = default;

void SdlHost::present(const Frame& frame) {
    window_->takeFrame(frame);
    window_->showIfDue();
}

void SdlHost::pollEvents(EventSink& sink) {
    window_->deliverArrived(sink);
    // Polls come between the steps of a routine. A mouse paint hides the
    // pointer before it paints and shows it after; drawing for the hidden
    // pointer here would show the old picture and hold the painted one back
    // a whole refresh interval. The next present or wait draws the pointer.
    window_->showPictureIfDue();
}

void SdlHost::waitEvents(EventSink& sink, std::chrono::milliseconds limit) {
    window_->showIfDue();
    const auto wanted = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, kLongestWaitMs));
    window_->waitAndDeliver(sink, window_->boundedWaitMs(wanted));
    window_->showIfDue();
}

void SdlHost::idle(EventSink& sink) {
    window_->showIfDue();
    window_->bell.idle(sdl::steadyUs());
    window_->waitAndDeliver(sink, window_->boundedWaitMs(idleWaitMs(window_->quietUs())));
    window_->showIfDue();
}

std::int64_t SdlHost::nowMs() { return static_cast<std::int64_t>(SDL_GetTicks64()); }

void SdlHost::beep() {
    window_->bell.ring(sdl::steadyUs());
}

}  // namespace morv::platform
