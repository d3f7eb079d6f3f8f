/*
 * Works out the interval between pictures and what remains of it.
 */
#include "platform/present_pacer.h"

namespace morv::platform {

void PresentPacer::setRefreshRate(int refreshHz) {
    constexpr int defaultHz = 60;
    const int hz = refreshHz > 0 ? refreshHz : defaultHz;
    // Whole microseconds, rounded down: 60 Hz gives 16666.
    intervalUs_ = 1'000'000 / hz;
}

std::int64_t PresentPacer::usUntilReady(std::int64_t nowUs) const {
    if (ready(nowUs)) {
        return 0;
    }
    return lastShownUs_ + intervalUs_ - nowUs;
}

}  // namespace morv::platform
