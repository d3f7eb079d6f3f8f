#include "platform/bell_tone.h"

namespace morv::platform {

std::vector<std::int16_t> bellSamples(const BellTone& tone, int sampleRate) {
    if (sampleRate <= 0 || tone.frequencyHz <= 0 || tone.durationMs <= 0) {
        return {};
    }
    const auto rate = static_cast<std::int64_t>(sampleRate);
    const std::int64_t soundCount = rate * tone.durationMs / 1000;
    const std::int64_t silenceCount = rate * bellTrailingSilenceMs / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(soundCount + silenceCount), 0);
    // The phase in half periods, computed per sample from integers so the
    // wave does not drift however long it is.
    const auto low = static_cast<std::int16_t>(-tone.amplitude);
    for (std::int64_t i = 0; i < soundCount; ++i) {
        const std::int64_t halfPeriods = i * 2 * tone.frequencyHz / rate;
        samples[static_cast<std::size_t>(i)] = halfPeriods % 2 == 0 ? tone.amplitude : low;
    }
    return samples;
}

}  // namespace morv::platform
