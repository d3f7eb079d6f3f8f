/*
 * Checks the pacing of pictures to the display's refresh rate. The clock is a plain number passed
 * in by the caller, so the tests step through time without waiting. A call to shown starts an
 * interval, and ready and usUntilReady must agree on when it ends.
 */
#include "platform/present_pacer.h"

#include <gtest/gtest.h>

namespace morv::platform {
namespace {

TEST(PresentPacer, IntervalFollowsTheRefreshRate) {
    // The division drops the fraction, as in 1000000 / 144 = 6944, and a rate of zero or less
    // counts as 60 Hz.
    const std::pair<int, std::int64_t> cases[] = {{60, 16666}, {75, 13333}, {144, 6944}, {0, 16666}, {-1, 16666}};
    for (const auto& [hz, us] : cases) {
        EXPECT_EQ(PresentPacer(hz).intervalUs(), us) << hz << " Hz";
    }
}

TEST(PresentPacer, TheFirstPictureShowsAtOnce) {
    const PresentPacer pacer(60);
    EXPECT_TRUE(pacer.ready(0));
    EXPECT_EQ(pacer.usUntilReady(0), 0);
}

TEST(PresentPacer, APictureWithinAnIntervalWaitsForItsEnd) {
    PresentPacer pacer(60);
    pacer.shown(1'000'000);
    struct Step {
        std::int64_t nowUs;
        bool ready;
        std::int64_t untilReadyUs;
    };
    // The interval ends at 1'016'666, and that moment is already ready; long afterwards the wait
    // stays 0 and does not turn negative.
    const Step steps[] = {
        {1'000'000, false, 16666}, {1'010'000, false, 6666}, {1'016'665, false, 1},
        {1'016'666, true, 0},      {1'500'000, true, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(pacer.ready(s.nowUs), s.ready) << s.nowUs;
        EXPECT_EQ(pacer.usUntilReady(s.nowUs), s.untilReadyUs) << s.nowUs;
    }
}

TEST(PresentPacer, EachShowingStartsANewInterval) {
    PresentPacer pacer(50);  // 20 ms
    pacer.shown(0);
    pacer.shown(30'000);
    // Counted from the first showing the interval would have ended at 20'000.
    EXPECT_FALSE(pacer.ready(45'000));
    EXPECT_TRUE(pacer.ready(50'000));
}

TEST(PresentPacer, ARateChangeAppliesToTheWaitingPicture) {
    PresentPacer pacer(60);
    pacer.shown(0);
    pacer.setRefreshRate(120);
    // The new interval of 8333 counts from the showing at 0, not from the rate change.
    EXPECT_TRUE(pacer.ready(8'333));
    EXPECT_FALSE(pacer.ready(8'332));
}

}  // namespace
}  // namespace morv::platform
