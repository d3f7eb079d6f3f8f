// The console bell through SDL audio. Where there is no audio device the
// bell is silent: a machine without a speaker still runs the program.
//
// An open audio device wakes its thread for every buffer even when it plays
// nothing, about a hundred times a second; so the device is open only while
// the bell sounds and for a moment after, and is opened again by the next ring.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace morv::platform {

class SdlBell {
public:
    SdlBell();  // never fails; without a device the bell stays silent
    ~SdlBell();
    SdlBell(const SdlBell&) = delete;
    SdlBell& operator=(const SdlBell&) = delete;

    void ring(std::int64_t nowUs);
    // Closes the device once the last ring has sounded and `kKeepOpenUs` passed.
    void idle(std::int64_t nowUs);

    bool audible() const { return available_; }
    bool deviceOpen() const { return device_ != 0; }

    // Long enough that a burst of rings reuses the device.
    static constexpr std::int64_t kKeepOpenUs = 2'000'000;

private:
    bool open();
    void close();

    bool subsystem_ = false;
    bool available_ = false;  // a device could be opened at start
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> samples_;  // one ring, in the device's own format
    Uint32 maxQueuedBytes_ = 0;
    std::int64_t lastRingUs_ = 0;
};

}  // namespace morv::platform
