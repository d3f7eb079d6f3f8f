/*
 * Checks the generated bell samples by counting rather than against a stored wave: the length, the
 * two allowed levels, the number of level changes and the silent tail, at several sample rates. A
 * zero rate, frequency or duration must give no samples at all.
 */
#include "platform/bell_tone.h"

#include <gtest/gtest.h>
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::platform {
namespace {

class BellAtRate : public ::testing::TestWithParam<int> {};

TEST_P(BellAtRate, ASquareWaveOfTheToneThenSilence) {
    const int rate = GetParam();
    const BellTone tone;
    const std::vector<std::int16_t> samples = bellSamples(tone, rate);
    // Sound and silence are each rounded down on their own; at 8000 Hz, 120 ms are 960 samples.
    const auto sound = static_cast<std::size_t>(static_cast<std::int64_t>(rate) * tone.durationMs / 1000);
    const auto silence = static_cast<std::size_t>(static_cast<std::int64_t>(rate) * bellTrailingSilenceMs / 1000);
    ASSERT_EQ(samples.size(), sound + silence);

    int flips = 0;
    for (std::size_t i = 0; i < sound; ++i) {
        ASSERT_TRUE(samples[i] == tone.amplitude || samples[i] == -tone.amplitude) << "sample " << i;
        if (i > 0 && samples[i] != samples[i - 1])
            ++flips;
    }
    for (std::size_t i = sound; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0) << "sample " << i;
    }
    // Two flips per period (880 Hz for 120 ms is 105.6 periods); a fraction of
    // a half period is lost at each end.
    const double expectedFlips = 2.0 * tone.frequencyHz * tone.durationMs / 1000.0;
    // For 880 Hz and 120 ms 211.2 flips are expected, so 210, 211 and 212 pass.
    EXPECT_NEAR(flips, expectedFlips, 1.5);
    EXPECT_EQ(samples.front(), tone.amplitude);
}

INSTANTIATE_TEST_SUITE_P(Rates, BellAtRate, ::testing::Values(8000, 22050, 44100, 48000, 96000), [](const auto& test) {
    return nameOf({test.param, "Hz"});
});

// Each case zeroes one value alone, and even the trailing silence must then be absent.
TEST(BellTone, NothingToPlayForANonsenseDevice) {
    EXPECT_TRUE(bellSamples(BellTone{}, 0).empty());
    EXPECT_TRUE(bellSamples(BellTone{.frequencyHz = 0}, 48000).empty());
    EXPECT_TRUE(bellSamples(BellTone{.durationMs = 0}, 48000).empty());
}

}  // namespace
}  // namespace morv::platform
