// The console bell through SDL audio. Where there is no audio device the
// bell is silent: a machine without a speaker still runs the program.
//
// An open audio device wakes its thread for every buffer even when it plays
// nothing, about a hundred times a second, and the audio subsystem keeps a
// thread that looks for new devices; so both are up only while the bell
// sounds and for a moment after, and the next ring starts them again.
// Nothing of the audio system is started before the first ring, so a program
// that never rings pays nothing for it at start-up.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace morv::platform {

class SdlBell {
public:
    SdlBell() = default;  // nothing is opened before the first ring
    ~SdlBell();
    SdlBell(const SdlBell&) = delete;
    SdlBell& operator=(const SdlBell&) = delete;

    void ring(std::int64_t nowUs);
    // Closes the device once the last ring has sounded and `keepOpenUs` passed.
    void idle(std::int64_t nowUs);

    bool deviceOpen() const { return device_ != 0; }
    // How long until idle() may close the device; nothing while it is closed.
    std::optional<std::int64_t> usUntilClose(std::int64_t nowUs) const;

    // Long enough that a burst of rings reuses the device.
    static constexpr std::int64_t keepOpenUs = 2'000'000;

private:
    bool open();
    void close();

    // Set once a ring has found no audio subsystem or no device: a machine
    // without sound is not asked again.
    bool silent_ = false;
    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> samples_;  // one ring, in the device's own format
    Uint32 maxQueuedBytes_ = 0;
    std::int64_t lastRingUs_ = 0;
};

}  // namespace morv::platform
