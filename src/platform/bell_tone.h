// The console bell's sound: a short square wave, like the PC speaker's.
#pragma once

#include <cstdint>
#include <vector>

namespace morv::platform {

struct BellTone {
    int frequencyHz = 880;
    int durationMs = 120;
    std::int16_t amplitude = 6000;  // a quarter of full scale: a bell, not an alarm
};

// The samples of `tone` for one channel at `sampleRate`, followed by a few
// milliseconds of silence so that an audio device stopping at the end of
// its queue never cuts the tone itself short.
std::vector<std::int16_t> bellSamples(const BellTone& tone, int sampleRate);

inline constexpr int bellTrailingSilenceMs = 20;

}  // namespace morv::platform
