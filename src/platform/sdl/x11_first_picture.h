// The exposures of a new X11 window that its first picture already answers.
//
// A window is mapped, and exposed, before the program has drawn anything to
// show in it. Asked for its events then, the window system would keep the
// first picture waiting for a third of a millisecond of event handling, and
// an exposure taken only after the picture would draw the whole window a
// second time. So events wait until the first picture is put, and of the
// exposures that then arrive, those the X server sent before it drew that
// picture change nothing: the picture covers the whole window. Every
// exposure after it is drawn as always. The X server numbers its events by
// the requests it had done when it sent them, which tells the two apart.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sdl/x11_window.h"

namespace morv::platform {

class X11FirstPicture {
public:
    // Watches a window on X11; on another window system it does nothing and
    // events are not held back.
    explicit X11FirstPicture(SDL_Window* window);
    ~X11FirstPicture();
    X11FirstPicture(const X11FirstPicture&) = delete;
    X11FirstPicture& operator=(const X11FirstPicture&) = delete;

    // Whether the window system's events should wait for the first picture.
    bool holdsEvents() const { return watching_ && !putSerial_; }
    // Whether the first picture is up and the events it held back are still
    // to be taken.
    bool catchingUp() const { return watching_ && putSerial_.has_value(); }

    // The first picture of the whole window is about to be put.
    void putting();
    // The events the first picture held back have been taken: the exposures
    // it answers were among them (its put waits for the X server, and so
    // reads everything the server sent before it).
    void caughtUp();

    // A window system event, which SDL reports just before its own event
    // for it; an exposure the first picture answers is noted.
    void note(const SDL_SysWMmsg& message);
    // Whether SDL's next exposure is one the first picture answered.
    bool takeAnswered();

private:
    Display* display_ = nullptr;  // the window's, on X11
    bool watching_ = false;
    std::optional<unsigned long> putSerial_;
    bool answered_ = false;
};

}  // namespace morv::platform
