#include "platform/sdl/sdl_bell.h"

#include <algorithm>

#include "platform/bell_tone.h"
#include "platform/sdl/muted_stderr.h"

namespace morv::platform {

SdlBell::~SdlBell() { close(); }

bool SdlBell::open() {
    // ALSA complains on standard error about a missing sound card.
    const MutedStandardError quiet;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        subsystem_ = true;
    }
    // Initialising the subsystem can succeed on a machine with no sound
    // hardware; opening the device is what fails there.
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // short buffers: the bell sounds when it is rung
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        close();
        return false;
    }
    samples_ = bellSamples(BellTone{}, got.freq);
    const auto ringBytes = static_cast<Uint32>(samples_.size() * sizeof(std::int16_t));
    // Rings faster than the bell can sound queue up to a few of them, no more.
    maxQueuedBytes_ = 3 * ringBytes;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlBell::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    // The audio subsystem keeps threads of its own while it is up (ALSA's
    // looks for new devices ten times a second, forever): it goes with the
    // device, and the next ring starts it again.
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlBell::ring(std::int64_t nowUs) {
    if (silent_) {
        return;
    }
    if (device_ == 0 && !open()) {
        silent_ = true;
        return;
    }
    lastRingUs_ = nowUs;
    if (SDL_GetQueuedAudioSize(device_) >= maxQueuedBytes_) {
        return;
    }
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
}

std::optional<std::int64_t> SdlBell::usUntilClose(std::int64_t nowUs) const {
    if (device_ == 0) {
        return std::nullopt;
    }
    // The sound still queued plays out within the wait, so the time since the
    // last ring is what counts; a queue still not empty then waits once more.
    return std::max<std::int64_t>(lastRingUs_ + keepOpenUs - nowUs, 50'000);
}

void SdlBell::idle(std::int64_t nowUs) {
    if (device_ != 0 && nowUs - lastRingUs_ >= keepOpenUs && SDL_GetQueuedAudioSize(device_) == 0) {
        close();
    }
}

}  // namespace morv::platform
