/*
 * Pins the idle wait on both sides of its threshold, which itself counts as quiet, and after an
 * hour, which is more microseconds than a signed 32-bit number holds.
 */
#include "platform/sdl/idle_wait.h"

#include <gtest/gtest.h>

namespace morv::platform {
namespace {

TEST(IdleWait, ShortRightAfterInputLongerOnceQuiet) {
    const std::pair<std::int64_t, int> cases[] = {
        {0, kBusyIdleWaitMs},
        {kQuietAfterUs - 1, kBusyIdleWaitMs},
        {kQuietAfterUs, kQuietIdleWaitMs},
        {3'600'000'000, kQuietIdleWaitMs},
    };
    for (const auto& [quietUs, expected] : cases) {
        EXPECT_EQ(idleWaitMs(quietUs), expected) << quietUs;
    }
}

}  // namespace
}  // namespace morv::platform
