// The headless host with a stopwatch on the script: the time from the call
// that delivers a script item to the next call that asks for input is what
// the program did with that item (the key's recognition, the handler, its
// drawing and the present), and it is summed for the items a benchmark
// marks as measured. Setting up (the instruction screen, the size prompt)
// and the keys between measured ones (F1 before a fill) are left out, so a
// command and a cursor move are measured the same way.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "support/wrapped_host.h"

namespace morv::bench {

class TimedHost final : public testing::WrappedHeadlessHost {
public:
    platform::Script& script() { return inner.script(); }

    // The items that `add` puts into the script are one measured action.
    template <typename Add>
    void measured(Add&& add) {
        const std::size_t first = script().items().size();
        add(script());
        measured_.resize(script().items().size(), false);
        for (std::size_t k = first; k < measured_.size(); ++k) {
            measured_[k] = true;
        }
        ++actions_;
    }

    // The measured actions and the time they took, in seconds.
    int actions() const { return actions_; }
    double seconds() const { return std::chrono::duration<double>(spent_).count(); }

    void waitEvents(platform::EventSink& sink, std::chrono::milliseconds limit) override {
        lap();
        WrappedHeadlessHost::waitEvents(sink, limit);
    }
    void idle(platform::EventSink& sink) override {
        lap();
        WrappedHeadlessHost::idle(sink);
    }

private:
    using Clock = std::chrono::steady_clock;

    // Called as the program asks for input: the time since it last asked
    // belongs to the item that call worked on; the item in front now is the
    // one this call works on (an idle or wait item may take several calls).
    void lap() {
        const Clock::time_point now = Clock::now();
        if (working_ && measured_[item_]) {
            spent_ += now - asked_;
        }
        asked_ = now;
        const std::size_t left = inner.script().items().size();
        if (!started_) {
            // The script as written: items after the last measured one too.
            measured_.resize(left, false);
            started_ = true;
        }
        working_ = left > 0;
        item_ = measured_.size() - left;
    }

    std::vector<bool> measured_;  // by the item's place in the script as written
    int actions_ = 0;
    Clock::duration spent_{};
    Clock::time_point asked_;
    bool started_ = false;
    bool working_ = false;
    std::size_t item_ = 0;
};

}  // namespace morv::bench
