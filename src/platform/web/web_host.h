// The machine in a web page: the picture on the page's canvas, the keys and
// the pointer of the page, the clock and the bell of the browser.
//
// The program runs on the page's only thread. Its waits become Asyncify
// sleeps: the program's stack is set aside, the browser runs its event loop
// (and the page's handlers queue what arrives), and the sleep ends as soon
// as input arrives or the host's own deadline comes. Events are delivered
// only inside pollEvents, waitEvents and idle, from that queue, in order.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/present_pacer.h"
#include "platform/web/canvas_picture.h"

namespace morv::platform::web {

class WebHost final : public Host {
public:
    WebHost();            // takes over the page's canvas and forgets input from before
    ~WebHost() override;  // leaves the canvas black, as a closed window would
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void present(const Frame& frame) override;
    void pollEvents(EventSink& sink) override;
    void waitEvents(EventSink& sink, std::chrono::milliseconds limit) override;
    void idle(EventSink& sink) override;
    std::int64_t nowMs() override;
    void beep() override;
    // A page always has a pointing device: mouse, pen and touch all come as
    // pointer events.
    bool hasMouse() const override { return true; }
    // From the page's last pointer event, also one from before the first picture.
    std::optional<PixelPoint> pointerPosition(int frameWidth, int frameHeight) const override;

private:
    std::int64_t nowUs() const;
    // Delivers what the page has queued; whether there was anything.
    bool deliverQueued(EventSink& sink);
    // Puts the changed picture on the canvas if the refresh interval allows.
    void showIfDue();
    // Microseconds until the host has something to do of its own (a held
    // picture, the caret's blink); negative when nothing.
    std::int64_t usUntilOwnDeadline() const;
    // Sleeps until input arrives or `limitUs` (negative: no limit) passes,
    // never past the host's own deadline; then does the host's own work.
    void sleep(std::int64_t limitUs);

    CanvasPicture picture_;
    PresentPacer pacer_;
    // The last pointer position the page reported, in its canvas box.
    struct BoxPoint {
        int x, y, boxWidth, boxHeight;
    };
    std::optional<BoxPoint> lastPointer_;
    bool toldPointer_ = false;  // what the page was last told the program shows
    bool toldCaret_ = false;
};

}  // namespace morv::platform::web
