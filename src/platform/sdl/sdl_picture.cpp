#include "platform/sdl/sdl_picture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/frame_colours.h"
#include "platform/pointer_arrow.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_window_icon.h"

namespace morv::platform {

namespace {

constexpr const char* title = "MORVANTILUX";
constexpr int initialWidth = 960;
constexpr int initialHeight = 720;
constexpr int minimumWidth = 320;
constexpr int minimumHeight = 240;

// 960 by 720, or the largest 4:3 size that leaves a margin on a smaller screen.
SDL_Point initialWindowSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const PixelRect fit = letterbox(usable.w * 9 / 10, usable.h * 9 / 10);
        if (fit.height > 0 && fit.height < initialHeight) {
            return {std::max(fit.width, minimumWidth), std::max(fit.height, minimumHeight)};
        }
    }
    return {initialWidth, initialHeight};
}

std::uint32_t mapped(const SDL_PixelFormat* format, std::uint32_t argb) {
    return SDL_MapRGB(format, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb));
}

// A new framebuffer's pages are not there yet: asked for all at once they
// cost less than faulted in one by one while the whole picture is drawn
// into them (a third of a millisecond less for a 960 by 720 window).
void populate(const SDL_Surface& surface) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(surface.pixels);
    const auto end = begin + static_cast<std::uintptr_t>(surface.pitch) * static_cast<std::uintptr_t>(surface.h);
    if (surface.pixels == nullptr || page == 0 || end <= begin) {
        return;
    }
    const std::uintptr_t first = begin / page * page;
    // Only a speed-up: a kernel without it leaves the faults to the drawing.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

SdlPicture::SdlPicture() {
    // On X11 the window's framebuffer is shared memory that the X server
    // reads directly; SDL would otherwise try an OpenGL texture for it and
    // load the driver's tens of megabytes. Elsewhere SDL chooses.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // While a button is held the window system already sends the window
    // every move, also outside it (X's grab of a press); SDL's own capture
    // would first ask the server for a grab and wait for its answer, a
    // sixth of a millisecond between a click and its paint.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    const SDL_Point size = initialWindowSize();
    window_.reset(
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, SDL_WINDOW_RESIZABLE));
    if (!window_) {
        throw HostStartError(std::string("cannot open the window: ") + SDL_GetError());
    }
    if (SDL_GetWindowSurface(window_.get()) == nullptr) {
        throw HostStartError(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    setWindowIcon(window_.get());
    updateRefreshRate();
    firstPicture_.emplace(window_.get());
    // Nothing is drawn before the program's first picture, which comes a
    // moment later: a black window drawn first would be a whole window put
    // (two, with the expose that follows the mapping) in the way of it.
}

void SdlPicture::limitSize() { SDL_SetWindowMinimumSize(window_.get(), minimumWidth, minimumHeight); }

void SdlPicture::updateRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    pacer_.setRefreshRate(display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
}

void SdlPicture::take(const Frame& frame) {
    if (frame.palette == nullptr) {
        return;
    }
    const Compositor::Taken taken = compositor_.take(frame, sdl::steadyUs());
    if (taken.resized) {
        wholeWindow_ = true;
    }
    if (taken.resized || taken.recoloured) {
        coloursFor_ = nullptr;
    }
}

std::optional<int> SdlPicture::msUntilDue() const {
    const std::int64_t now = sdl::steadyUs();
    std::optional<std::int64_t> dueUs;
    if (hasFrame() && (wholeWindow_ || compositor_.hasPending())) {
        dueUs = pacer_.usUntilReady(now);
    }
    if (const auto blinkUs = compositor_.nextBlinkUs(now)) {
        dueUs = std::min(dueUs.value_or(*blinkUs - now), *blinkUs - now);
    }
    if (!dueUs) {
        return std::nullopt;
    }
    return static_cast<int>((std::max<std::int64_t>(*dueUs, 0) + 999) / 1000);
}

void SdlPicture::showIfDue() {
    const std::int64_t now = sdl::steadyUs();
    compositor_.advance(now);
    if (!hasFrame() || (!wholeWindow_ && !compositor_.hasPending())) {
        return;
    }
    if (!pacer_.ready(now) || !surfaceFits()) {
        return;  // a wait comes back in time to show it
    }
    SDL_Surface* target = shadow_ ? shadow_.get() : surface_;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return;
    }
    std::vector<SDL_Rect> rects;
    if (wholeWindow_) {
        fillBars(target);
        drawPageRect({0, 0, width(), height()}, rects);
        rects.assign(1, SDL_Rect{0, 0, target->w, target->h});
    } else {
        for (const PixelRect& r : compositor_.pending().rects()) {
            drawPageRect(r, rects);
        }
    }
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    if (shadow_) {
        for (SDL_Rect r : rects) {
            SDL_Rect to = r;
            SDL_BlitSurface(shadow_.get(), &r, surface_, &to);
        }
    }
    if (wholeWindow_) {
        firstPicture_->putting();
        SDL_UpdateWindowSurface(window_.get());
    } else if (!rects.empty() && !x11Put_.put(window_.get(), *surface_, rects)) {
        SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size()));
    }
    compositor_.clearPending();
    wholeWindow_ = false;
    pacer_.shown(now);
}

void SdlPicture::fillBars(SDL_Surface* target) {
    // The picture covers the rest of the window.
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    const PixelRect& p = picture_;
    const SDL_Rect bars[] = {
        {0, 0, target->w, p.y},
        {0, p.y + p.height, target->w, target->h - p.y - p.height},
        {0, p.y, p.x, p.height},
        {p.x + p.width, p.y, target->w - p.x - p.width, p.height},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(target, &bar, black);
        }
    }
}

bool SdlPicture::surfaceFits() {
    // The framebuffer is made anew after a resize; asking for it is cheap
    // while it stays valid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
        return false;
    }
    if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        populate(*surface);
        shadow_.reset();
        if (surface->format->BytesPerPixel != 4) {
            // A framebuffer of another depth gets our 32-bit pixels through a blit.
            shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!shadow_) {
                return false;
            }
        }
        coloursFor_ = nullptr;
        wholeWindow_ = true;
    }
    const SDL_PixelFormat* format = (shadow_ ? shadow_.get() : surface_)->format;
    if (coloursFor_ != format) {
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            colours_[i] = mapped(format, argbOf(compositor_.palette()[i]));
        }
        arrowOutline_ = mapped(format, arrowOutlineArgb);
        arrowFill_ = mapped(format, arrowFillArgb);
        coloursFor_ = format;
        compositor_.markAll();
    }
    mapAxes();
    return true;
}

void SdlPicture::mapAxes() {
    if (surfaceWidth_ == mappedWindowWidth_ && surfaceHeight_ == mappedWindowHeight_ && width() == mappedWidth_ &&
        height() == mappedHeight_) {
        return;
    }
    mappedWindowWidth_ = surfaceWidth_;
    mappedWindowHeight_ = surfaceHeight_;
    mappedWidth_ = width();
    mappedHeight_ = height();
    picture_ = letterbox(surfaceWidth_, surfaceHeight_);
    // Each window pixel shows the page pixel under its centre, the mapping
    // by which pointer positions come back (windowToFrame).
    const auto mapAxis = [](int windowExtent, int pageExtent, std::vector<int>& pageOf, std::vector<int>& windowOf) {
        pageOf.resize(static_cast<std::size_t>(std::max(windowExtent, 0)));
        windowOf.assign(static_cast<std::size_t>(std::max(pageExtent, 0)) + 1, windowExtent);
        for (int w = windowExtent - 1; w >= 0; --w) {
            const auto p = static_cast<int>((2 * std::int64_t{w} + 1) * pageExtent / (2 * std::int64_t{windowExtent}));
            pageOf[static_cast<std::size_t>(w)] = p;
            windowOf[static_cast<std::size_t>(p)] = w;
        }
        // A page pixel too thin to own a window pixel begins where the next one does.
        for (int p = pageExtent - 1; p >= 0; --p) {
            auto& begin = windowOf[static_cast<std::size_t>(p)];
            begin = std::min(begin, windowOf[static_cast<std::size_t>(p) + 1]);
        }
    };
    std::vector<int> pageColumnOf;  // the columns are filled page pixel by page pixel
    mapAxis(picture_.width, width(), pageColumnOf, windowX_);
    mapAxis(picture_.height, height(), pageY_, windowY_);
}

std::optional<PixelPoint> SdlPicture::pointerIn(int frameWidth, int frameHeight) const {
    if (SDL_GetMouseFocus() != window_.get()) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return windowToFrame(letterbox(w, h), frameWidth, frameHeight, x, y);
}

PixelPoint SdlPicture::toFrame(int windowX, int windowY) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return windowToFrame(letterbox(w, h), width(), height(), windowX, windowY);
}

void SdlPicture::drawPageRect(const PixelRect& r, std::vector<SDL_Rect>& windowRects) {
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    const int x0 = windowX_[static_cast<std::size_t>(r.x)];
    const int x1 = windowX_[static_cast<std::size_t>(r.x + r.width)];
    const int y0 = windowY_[static_cast<std::size_t>(r.y)];
    const int y1 = windowY_[static_cast<std::size_t>(r.y + r.height)];
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::uint32_t* previous = nullptr;
    int previousRow = -1;
    for (int wy = y0; wy < y1; ++wy) {
        std::uint32_t* out = windowRow(wy) + x0;
        const int pageRow = pageY_[static_cast<std::size_t>(wy)];
        if (pageRow == previousRow) {
            // Window rows of one page row are alike.
            std::memcpy(out, previous, static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
            continue;
        }
        // Each page pixel of the row fills the one or two window pixels it covers.
        const std::uint8_t* in = compositor_.pageRow(pageRow).data();
        std::uint32_t* to = out;
        for (int px = r.x; px < r.x + r.width; ++px) {
            const std::uint32_t colour = colours_[in[px]];
            std::uint32_t* const end = out + (windowX_[static_cast<std::size_t>(px) + 1] - x0);
            while (to < end) *to++ = colour;
        }
        previous = out;
        previousRow = pageRow;
    }
    drawOverlays(r);
    windowRects.push_back({picture_.x + x0, picture_.y + y0, x1 - x0, y1 - y0});
}

void SdlPicture::drawOverlays(const PixelRect& r) {
    // Each page pixel of the caret and the pointer fills the window pixels
    // it covers; only where they meet `r`.
    compositor_.paintOverlays(r, [this](int x, int y, int length, OverlayInk ink, std::uint8_t attribute) {
        // The mark's checkerboard is in the arrow's black and white.
        const std::uint32_t colour = ink == OverlayInk::attribute                                   ? colours_[attribute]
                                     : ink == OverlayInk::arrowOutline || ink == OverlayInk::markDark ? arrowOutline_
                                                                                                      : arrowFill_;
        const int wx0 = windowX_[static_cast<std::size_t>(x)];
        const int wx1 = windowX_[static_cast<std::size_t>(x + length)];
        for (int wy = windowY_[static_cast<std::size_t>(y)]; wy < windowY_[static_cast<std::size_t>(y) + 1]; ++wy) {
            std::uint32_t* out = windowRow(wy);
            std::fill(out + wx0, out + wx1, colour);
        }
    });
}

std::uint32_t* SdlPicture::windowRow(int pictureY) {
    SDL_Surface* target = shadow_ ? shadow_.get() : surface_;
    const auto pitch = static_cast<std::size_t>(target->pitch) / sizeof(std::uint32_t);
    return static_cast<std::uint32_t*>(target->pixels) + static_cast<std::size_t>(picture_.y + pictureY) * pitch +
           static_cast<std::size_t>(picture_.x);
}

}  // namespace morv::platform
