// waitForKey: the timer-tick limit, what ends a wait and what it leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "devices/keyboard_fixture.h"
#include "platform/us_layout.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices {
namespace {

using keyboard_testing::KeyboardTest;
namespace keys = platform::keys;

// One row of the table: a wait in seconds and the timer ticks it must come to. A tick count of -1
// stands for a wait without limit.
struct TicksCase {
    std::int32_t seconds;
    std::int64_t ticks;
};

class WaitTicks : public ::testing::TestWithParam<TicksCase> {};

TEST_P(WaitTicks, EighteenPerSecondPlusTheFifths) {
    EXPECT_EQ(Keyboard::waitTicks(GetParam().seconds), GetParam().ticks);
}

// The fifths are rounded to the nearest whole, not cut off: 2 seconds add 0.4 and stay at 36, 3
// seconds add 0.6 and give 54 + 1 = 55, 8 seconds add 1.6 and give 144 + 2 = 146. The largest
// limited wait is 131071 seconds; zero, negative values and 131072 upwards give -1.
INSTANTIATE_TEST_SUITE_P(Table, WaitTicks,
                         ::testing::Values(TicksCase{1, 18}, TicksCase{2, 36}, TicksCase{3, 18 * 3 + 1},
                                           TicksCase{4, 18 * 4 + 1}, TicksCase{5, 91}, TicksCase{6, 18 * 6 + 1},
                                           TicksCase{8, 18 * 8 + 1 + 1}, TicksCase{10, 182},
                                           TicksCase{131071, 18LL * 131071 + 26214}, TicksCase{0, -1},
                                           TicksCase{-1, -1}, TicksCase{131072, -1},
                                           TicksCase{std::numeric_limits<std::int32_t>::min(), -1},
                                           TicksCase{std::numeric_limits<std::int32_t>::max(), -1}),
                         [](const auto& test) {
                             return nameOf({"Seconds", static_cast<long long>(test.param.seconds)});
                         });

// The limit in milliseconds of a wait of so many ticks at 18.2 per second.
double limitMs(std::int64_t ticks) { return static_cast<double>(ticks) * 1000.0 / 18.2; }

// The clock runs on from round to round, so the time is taken from a fresh start. The expected
// limits are not whole seconds: 18 ticks are about 989 ms, 55 ticks about 3022 ms and 91 ticks
// 5000 ms. The margin of 1 ms covers the clock's whole milliseconds.
TEST_F(KeyboardTest, ATimedWaitWithoutKeysEndsAtItsLimit) {
    for (const std::int32_t seconds : {1, 3, 5}) {
        const std::int64_t start = host.nowMs();
        keyboard.waitForKey(seconds);
        EXPECT_NEAR(static_cast<double>(host.nowMs() - start), limitMs(Keyboard::waitTicks(seconds)), 1.0) << seconds;
    }
}

TEST_F(KeyboardTest, AnUnlimitedWaitLastsUntilTheKey) {
    constexpr std::int64_t hour = 3'600'000;
    for (const std::int32_t seconds : {0, -5, 131072}) {
        const std::int64_t start = host.nowMs();
        // Forgets the limits of the round before, so that the check below sees this wait's alone.
        host.waitLimits.clear();
        script.press(keys::space, {}, hour);
        keyboard.waitForKey(seconds);
        EXPECT_EQ(host.nowMs() - start, hour) << seconds;
        // Without this the loop over the limits would pass on an empty list and prove nothing.
        ASSERT_FALSE(host.waitLimits.empty());
        for (const auto limit : host.waitLimits) EXPECT_EQ(limit, platform::Host::noLimit) << seconds;
        // The Space that ended the wait is still queued and would otherwise pile up over the
        // rounds.
        keyboard.clearQueue();
    }
}

TEST_F(KeyboardTest, EnterThatEndsAWaitStaysQueued) {
    script.press(keys::enter, {}, 300);
    keyboard.waitForKey(0);
    EXPECT_EQ(host.nowMs(), 300);
    EXPECT_EQ(keyboard.readKey(), "\r");
}

// The key comes at 250 ms, well before the limit of about 989 ms. An extended key reads back as
// two characters, a zero and its code, so the expected string is built from a list: a plain
// literal would end at the zero.
TEST_F(KeyboardTest, AKeyEndsATimedWaitEarly) {
    script.press(keys::right, {}, 250);
    keyboard.waitForKey(1);
    EXPECT_EQ(host.nowMs(), 250);
    EXPECT_EQ(keyboard.readKey(), std::string({'\0', '\x4d'}));
}

// Shift puts nothing in the queue, so a wait that merely watched the queue grow would never end
// here.
TEST_F(KeyboardTest, ShiftAloneEndsAWaitAndLeavesNothing) {
    script.press(keys::leftShift, {.shift = true}, 40);
    keyboard.waitForKey(0);
    EXPECT_EQ(host.nowMs(), 40);
    EXPECT_TRUE(keyboard.queueEmpty());
}

TEST_F(KeyboardTest, KeysQueuedBeforeTheWaitDoNotEndIt) {
    script.type("a");
    // Lets the host hand over the typed key now, so that it is queued before the wait begins.
    machine.idle();
    ASSERT_EQ(keyboard.queueSize(), 1u);
    keyboard.waitForKey(1);
    EXPECT_NEAR(static_cast<double>(host.nowMs()), limitMs(18), 1.0);
    EXPECT_EQ(keyboard.readKey(), "a");
}

// A key pressed before the wait was called is in the queue by the time the
// wait begins, even when the host has not handed it over yet.
TEST_F(KeyboardTest, KeysPressedBeforeTheWaitButNotYetDeliveredDoNotEndIt) {
    // One key that gets queued and one that does not: either would end the wait if it were taken
    // for a new press.
    script.pressedAlready(keys::enter).pressedAlready(keys::leftShift, {.shift = true});
    keyboard.waitForKey(1);
    EXPECT_NEAR(static_cast<double>(host.nowMs()), limitMs(18), 1.0);
    EXPECT_EQ(keyboard.readKey(), "\r");
    EXPECT_TRUE(keyboard.queueEmpty());
}

// The wait gives up at about 989 ms, so the Space due at 2000 ms is neither queued nor taken from
// the script.
TEST_F(KeyboardTest, AKeyAfterTheLimitIsNotSeenByTheWait) {
    script.press(keys::space, {}, 2000);
    keyboard.waitForKey(1);
    EXPECT_LT(host.nowMs(), 1000);
    EXPECT_TRUE(keyboard.queueEmpty());
    EXPECT_FALSE(host.exhausted());
}

// The wait itself returns normally and leaves the break in the queue; it is the next input that
// meets it and throws.
TEST_F(KeyboardTest, ACtrlBreakThatEndsAWaitBreaksTheNextLineInput) {
    script.press(keys::pauseBreak, {.ctrl = true}, 10);
    keyboard.waitForKey(0);
    ASSERT_EQ(keyboard.queueSize(), 1u);
    const FieldType types[] = {FieldType::integer, FieldType::integer};
    EXPECT_THROW(keyboard.inputFields("Size: ", types), BreakRequested);
}

}  // namespace
}  // namespace morv::devices
