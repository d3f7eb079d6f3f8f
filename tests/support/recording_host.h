// The headless host as the device services' unit tests drive it: every call
// goes to the headless host and its script, and the host also keeps what the
// tests assert about how it was asked for input (the limit of every wait, the
// number of idles). Keys can be held back for the next delivery of any kind,
// as a host holds presses that happened before the program's next step.
#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "support/wrapped_host.h"

namespace morv::testing {

class RecordingHost final : public WrappedHeadlessHost {
public:
    platform::Script& script() { return inner.script(); }
    int bells() const { return inner.bellCount(); }

    // A key that went down before the program's next step: delivered by the
    // next poll, wait or idle, ahead of the script, and without time passing.
    void pressedAlready(const platform::KeyEvent& keyDown) { held_.push_back(keyDown); }

    void pollEvents(platform::EventSink& sink) override {
        if (!deliverHeld(sink)) {
            inner.pollEvents(sink);
        }
    }
    void waitEvents(platform::EventSink& sink, std::chrono::milliseconds limit) override {
        waitLimits.push_back(limit);
        if (!deliverHeld(sink)) {
            inner.waitEvents(sink, limit);
        }
    }
    void idle(platform::EventSink& sink) override {
        ++idleCalls;
        if (!deliverHeld(sink)) {
            inner.idle(sink);
        }
    }

    // Nothing held and nothing left in the script.
    bool exhausted() { return held_.empty() && inner.script().empty(); }

    std::vector<std::chrono::milliseconds> waitLimits;
    int idleCalls = 0;

private:
    // False when nothing was held.
    bool deliverHeld(platform::EventSink& sink) {
        if (held_.empty()) {
            return false;
        }
        for (const platform::KeyEvent& e : held_) sink.onKey(e);
        held_.clear();
        return true;
    }

    std::deque<platform::KeyEvent> held_;
};

}  // namespace morv::testing
