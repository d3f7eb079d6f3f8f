// When a changed picture may be shown: at once, unless one was shown less
// than a refresh interval ago; then as soon as the interval has passed.
// Showing faster than the display refreshes costs processor time and shows
// nothing more.
#pragma once

#include <cstdint>

namespace morv::platform {

class PresentPacer {
public:
    // Display refresh rates at or below zero (unknown) count as 60 Hz.
    explicit PresentPacer(int refreshHz = 60) { setRefreshRate(refreshHz); }

    void setRefreshRate(int refreshHz);
    std::int64_t intervalUs() const { return intervalUs_; }

    // Whether a picture may be shown at `nowUs`.
    bool ready(std::int64_t nowUs) const { return !shownOnce_ || nowUs - lastShownUs_ >= intervalUs_; }
    // A picture was shown at `nowUs`.
    void shown(std::int64_t nowUs) {
        lastShownUs_ = nowUs;
        shownOnce_ = true;
    }
    // How long until a picture may be shown (0 when it may be now): the
    // longest a wait may last so that a waiting picture is not late.
    std::int64_t usUntilReady(std::int64_t nowUs) const;

private:
    std::int64_t intervalUs_ = 0;
    std::int64_t lastShownUs_ = 0;
    bool shownOnce_ = false;
};

}  // namespace morv::platform
