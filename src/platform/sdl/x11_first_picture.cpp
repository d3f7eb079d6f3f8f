/*
 * Records the number of the next X request just before the first whole-window put, then compares
 * later Expose events with it. SDL's system-event reports stay enabled from construction until
 * caughtUp, or until the destructor, because note depends on them.
 */
#include "platform/sdl/x11_first_picture.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <utility>

namespace morv::platform {

X11FirstPicture::X11FirstPicture(SDL_Window* window) {
    if (const auto x11 = x11WindowOf(window)) {
        display_ = x11->display;
        watching_ = true;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
}

X11FirstPicture::~X11FirstPicture() {
    if (watching_) {
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    }
}

void X11FirstPicture::putting() {
    if (!holdsEvents()) {
        return;
    }
    putSerial_ = XNextRequest(display_);
}

void X11FirstPicture::caughtUp() {
    if (watching_) {
        watching_ = false;
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    }
    answered_ = false;
}

void X11FirstPicture::note(const SDL_SysWMmsg& message) {
    if (!putSerial_ || message.subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& event = message.msg.x11.event;
    if (event.type == Expose) {
        // With a put at 42, serial 41 counts as answered and 42 does not; a later Expose
        // overwrites the verdict.
        answered_ = event.xexpose.serial < *putSerial_;
    }
}

bool X11FirstPicture::takeAnswered() { return std::exchange(answered_, false); }

}  // namespace morv::platform
