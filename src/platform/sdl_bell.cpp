#include "platform/sdl_bell.h"

#include "platform/bell_tone.h"
#include "platform/muted_stderr.h"

namespace morv::platform {

SdlBell::SdlBell() {
    // ALSA complains on standard error about a missing sound card.
    const MutedStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // short buffers: the bell sounds when it is rung
    SDL_AudioSpec got{};
    // Initialising the subsystem can succeed on a machine with no sound
    // hardware; opening the device is what fails there.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        return;
    }
    samples_ = bellSamples(BellTone{}, got.freq);
    const auto ringBytes = static_cast<Uint32>(samples_.size() * sizeof(std::int16_t));
    // Rings faster than the bell can sound queue up to a few of them, no more.
    maxQueuedBytes_ = 3 * ringBytes;
    SDL_PauseAudioDevice(device_, 0);
}

SdlBell::~SdlBell() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlBell::ring() {
    if (device_ == 0 || samples_.empty() || SDL_GetQueuedAudioSize(device_) >= maxQueuedBytes_) {
        return;
    }
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
}

}  // namespace morv::platform
