// The real machine: a window that shows the visible page, the keyboard and
// mouse of the window system, the clock and the bell, all through SDL on the
// program's own thread.
//
// Three parts with one job each: SdlPicture (the window and what it shows),
// SdlInput (events in the PC's terms) and SdlBell. The host itself decides
// how long to wait: when the program only polls, it sleeps in the window
// system's event wait until input arrives or a deadline of its own comes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/host.h"

namespace morv::platform {

class SdlHost final : public Host {
public:
    SdlHost();            // opens the window; throws HostStartError (platform/host.h)
    ~SdlHost() override;  // closes the window and the audio device
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void present(const Frame& frame) override;
    void pollEvents(EventSink& sink) override;
    void waitEvents(EventSink& sink, std::chrono::milliseconds limit) override;
    void idle(EventSink& sink) override;
    std::int64_t nowMs() override;
    void beep() override;
    bool hasMouse() const override { return true; }
    std::optional<PixelPoint> pointerPosition(int frameWidth, int frameHeight) const override;

private:
    struct Parts;
    // The longest wait that keeps every deadline of the host's own and
    // `wantedMs` (negative: none), negative when nothing is due.
    int waitMs(int wantedMs) const;
    std::unique_ptr<Parts> parts_;
};

}  // namespace morv::platform
