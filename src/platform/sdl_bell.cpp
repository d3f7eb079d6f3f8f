#include "platform/sdl_bell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/bell_tone.h"

namespace morv::platform {

namespace {

// While SDL looks for a sound device, the ALSA library reports a missing
// sound card on standard error, several lines of it. A machine without
// sound is an ordinary place to run the program (the bell is silent there),
// so those lines are kept off the user's terminal.
class StandardErrorMuted {
public:
    StandardErrorMuted() {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved_ = null >= 0 ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~StandardErrorMuted() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    StandardErrorMuted(const StandardErrorMuted&) = delete;
    StandardErrorMuted& operator=(const StandardErrorMuted&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SdlBell::SdlBell() {
    const StandardErrorMuted quiet;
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
