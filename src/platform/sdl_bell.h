// The console bell through SDL audio. Where there is no audio device the
// bell is silent: a machine without a speaker still runs the program.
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

    void ring();
    bool audible() const { return device_ != 0; }

private:
    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> samples_;  // one ring, in the device's own format
    Uint32 maxQueuedBytes_ = 0;
};

}  // namespace morv::platform
