// The real machine: a window that shows the visible page, the keyboard and
// mouse of the window system, the clock and the bell, all through SDL on the
// program's own thread.
//
// Events are pumped only inside pollEvents, waitEvents and idle, so a key is
// recognised exactly when the device layer lets the host deliver.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/host.h"

namespace morv::platform {

// The host could not start (no display, no window). Not a program error:
// the program never ran.
struct HostStartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SdlHost final : public Host {
public:
    SdlHost();  // opens the window; throws HostStartError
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

private:
    struct Window;
    std::unique_ptr<Window> window_;
};

}  // namespace morv::platform
