#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sdl/compose_locale.h"
#include "platform/sdl/muted_stderr.h"
#include "platform/sdl/sdl_bell.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_picture.h"

namespace morv::platform {

namespace {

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

// A driver named in SDL_VIDEODRIVER that this SDL does not have.
bool unknownDriverAsked(const char* asked) {
    if (asked == nullptr || *asked == '\0') {
        return false;
    }
    const std::string wanted(asked);
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name != nullptr && wanted.find(name) != std::string::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

sdl::Video::Video() {
    // Interrupt and terminate signals end the process as they do any other;
    // SDL would turn them into a close request that the editor may answer
    // with a question.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (unknownDriverAsked(asked)) {
        throw HostStartError(std::string("SDL_VIDEODRIVER names \"") + asked +
                             "\", a video driver this SDL does not have");
    }
    // Without a session bus to name, D-Bus would fork and exec a launcher
    // to start one for SDL's input method support (a tenth of SDL's video
    // start here); an input method server sits on the user's own session
    // bus, which then has no address either, so that bus could not lead to
    // one. Told there is none, SDL asks nothing; typing goes through the
    // window system's input method as always.
    if (SDL_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
    int failed = 0;
    {
        // SDL tries each video driver in turn; the Wayland client library
        // complains on standard error when there is no Wayland session.
        const MutedStandardError quiet;
        const LatinComposeLocale composeTable;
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

// Destroyed in reverse: the bell and the window before the video subsystem,
// and SDL itself last.
struct SdlHost::Parts {
    sdl::Library library;
    sdl::Video video;
    SdlPicture picture;
    SdlInput input{picture};
    SdlBell bell;

    bool firstPictureTaken = false;

    Parts() { SDL_StartTextInput(); }
};

SdlHost::SdlHost() : parts_(std::make_unique<Parts>()) {}

SdlHost::~SdlHost() = default;

int SdlHost::waitMs(int wantedMs) const {
    int wait = wantedMs;
    const auto keep = [&wait](int dueMs) { wait = wait < 0 ? dueMs : std::min(wait, dueMs); };
    if (const auto pictureMs = parts_->picture.msUntilDue()) {
        keep(*pictureMs);
    }
    if (const auto bellUs = parts_->bell.usUntilClose(sdl::steadyUs())) {
        keep(static_cast<int>((*bellUs + 999) / 1000));
    }
    return wait;
}

void SdlHost::present(const Frame& frame) {
    parts_->picture.take(frame);
    parts_->picture.showIfDue();
    if (!parts_->firstPictureTaken) {
        // The round trips to the window system that the first picture need
        // not wait for: the mouse driver's pointer is drawn over the picture,
        // so the system's is hidden (making the empty cursor), and the
        // window gets its smallest size.
        SDL_ShowCursor(SDL_DISABLE);
        parts_->picture.limitSize();
        parts_->firstPictureTaken = true;
    }
}

void SdlHost::pollEvents(EventSink& sink) {
    parts_->input.deliverArrived(sink);
    parts_->picture.showIfDue();
}

void SdlHost::waitEvents(EventSink& sink, std::chrono::milliseconds limit) {
    parts_->picture.showIfDue();
    const int wanted = limit == noLimit
                           ? -1
                           : static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INT32_MAX));
    parts_->input.waitAndDeliver(sink, waitMs(wanted));
    parts_->picture.showIfDue();
    parts_->bell.idle(sdl::steadyUs());
}

void SdlHost::idle(EventSink& sink) {
    parts_->picture.showIfDue();
    parts_->bell.idle(sdl::steadyUs());
    parts_->input.waitAndDeliver(sink, waitMs(-1));
    parts_->picture.showIfDue();
}

std::int64_t SdlHost::nowMs() { return static_cast<std::int64_t>(SDL_GetTicks64()); }

std::optional<PixelPoint> SdlHost::pointerPosition(int frameWidth, int frameHeight) const {
    return parts_->picture.pointerIn(frameWidth, frameHeight);
}

void SdlHost::beep() { parts_->bell.ring(sdl::steadyUs()); }

}  // namespace morv::platform
