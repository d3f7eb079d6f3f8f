// A host that shows nothing, delivers nothing and never waits, and counts
// the bells: for driving the device services directly in unit tests,
// benchmarks and fuzz targets.
#pragma once

#include "platform/host.h"

namespace morv::testing {

class QuietHost final : public platform::Host {
public:
    void present(const platform::Frame&) override {}
    void pollEvents(platform::EventSink&) override {}
    void waitEvents(platform::EventSink&, std::chrono::milliseconds) override {}
    void idle(platform::EventSink&) override {}
    std::int64_t nowMs() override { return 0; }
    void beep() override { ++bells; }
    bool hasMouse() const override { return true; }

    int bells = 0;
};

}  // namespace morv::testing
