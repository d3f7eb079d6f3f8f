// The headless host inside another host that tests derive from to change
// one call, such as what a poll brings or what a present keeps; every call
// they leave alone goes to the headless host.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/headless/headless_host.h"
#include "platform/host.h"

namespace morv::testing {

class WrappedHeadlessHost : public platform::Host {
public:
    explicit WrappedHeadlessHost(bool mousePresent = true) : inner(mousePresent) {}

    platform::HeadlessHost inner;

    void present(const platform::Frame& frame) override { inner.present(frame); }
    void pollEvents(platform::EventSink& sink) override { inner.pollEvents(sink); }
    void waitEvents(platform::EventSink& sink, std::chrono::milliseconds limit) override {
        inner.waitEvents(sink, limit);
    }
    void idle(platform::EventSink& sink) override { inner.idle(sink); }
    std::int64_t nowMs() override { return inner.nowMs(); }
    void beep() override { inner.beep(); }
    bool hasMouse() const override { return inner.hasMouse(); }
};

}  // namespace morv::testing
