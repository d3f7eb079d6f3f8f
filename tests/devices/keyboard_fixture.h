// A keyboard over a scripted input source and a real Screen in mode 9. The
// keys are made as the headless host's scripts make them; what differs is
// the delivery, timed per key, straight into the keyboard without a machine.
//
// The script is a list of key events, each arriving some milliseconds after
// the one before. Events are delivered to Keyboard::enqueue only when the
// keyboard waits for input or idles, as a host would deliver them; the clock
// moves only through the waits, so every run is exact.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "devices/keyboard.h"
#include "devices/screen_fixture.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/us_layout.h"

namespace morv::devices::keyboard_testing {

// The keyboard waited without a time limit for input that will never come.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("waiting for input beyond the end of the script") {}
};

class ScriptedInput final : public InputPump {
public:
    void attach(Keyboard& keyboard) { keyboard_ = &keyboard; }

    ScriptedInput& event(const platform::KeyEvent& event, std::int64_t afterMs = 0) {
        pending_.push_back({afterMs, event});
        return *this;
    }
    // A key going down with the character a US keyboard gives it.
    ScriptedInput& press(platform::PcKey key, platform::KeyModifiers held = {}, std::int64_t afterMs = 0) {
        return event(keyDown(key, held), afterMs);
    }
    // A key that went down before the program's next step: the host holds it
    // until the program next lets it deliver, by a poll or by any wait.
    ScriptedInput& pressedAlready(platform::PcKey key, platform::KeyModifiers held = {}) {
        arrived_.push_back(keyDown(key, held));
        return *this;
    }
    ScriptedInput& ctrl(char letter, std::int64_t afterMs = 0) {
        const auto key = platform::keyForCharacter(static_cast<char>(letter - 'A' + 'a'));
        return press(key->key, {.ctrl = true}, afterMs);
    }
    // Each character as the headless host's scripts type it (a US keyboard;
    // others as composed characters), every key-down `everyMs` after the one
    // before. Keys typed at one moment arrive together, as type-ahead does.
    ScriptedInput& type(std::string_view text, std::int64_t everyMs = 0) {
        platform::Script typed;
        typed.type(text);
        for (const platform::Script::Item& item : typed.items()) {
            const auto& key = std::get<platform::Script::Key>(item);
            if (key.event.down) {
                event(key.event, everyMs);
            }
        }
        return *this;
    }

    void pollInput() override { deliverAlreadyArrived(); }

    void waitForInput(std::chrono::milliseconds limit) override {
        waitLimits.push_back(limit);
        if (deliverAlreadyArrived())
            return;
        const bool unlimited = limit == platform::Host::noLimit;
        if (pending_.empty()) {
            if (unlimited)
                throw ScriptExhausted{};
            now += limit.count();
            return;
        }
        Arrival& next = pending_.front();
        if (!unlimited && next.afterMs > limit.count()) {
            next.afterMs -= limit.count();
            now += limit.count();
            return;
        }
        now += next.afterMs;
        deliverArrived();
    }

    void idle() override {
        ++idleCalls;
        if (deliverAlreadyArrived())
            return;
        if (!pending_.empty() && pending_.front().afterMs == 0) {
            deliverArrived();
            return;
        }
        now += 1;
        if (!pending_.empty())
            --pending_.front().afterMs;
    }

    std::int64_t nowMs() override { return now; }
    std::uint64_t keyDownCount() const override { return keyDowns_; }
    bool exhausted() const { return pending_.empty() && arrived_.empty(); }

    std::int64_t now = 0;
    int idleCalls = 0;
    std::vector<std::chrono::milliseconds> waitLimits;

private:
    struct Arrival {
        std::int64_t afterMs;
        platform::KeyEvent event;
    };

    // The key-down the headless host's scripts make of the key.
    static platform::KeyEvent keyDown(platform::PcKey key, platform::KeyModifiers held) {
        platform::Script pressed;
        pressed.keyDown(key, held);
        return std::get<platform::Script::Key>(pressed.items().front()).event;
    }

    void deliver(const platform::KeyEvent& e) {
        if (e.down)
            ++keyDowns_;
        keyboard_->enqueue(e);
    }

    // The next event and every one that arrives at the same moment.
    void deliverArrived() {
        do {
            const platform::KeyEvent e = pending_.front().event;
            pending_.pop_front();
            deliver(e);
        } while (!pending_.empty() && pending_.front().afterMs == 0);
    }

    // False when nothing was waiting to be delivered.
    bool deliverAlreadyArrived() {
        if (arrived_.empty())
            return false;
        for (const platform::KeyEvent& e : arrived_) deliver(e);
        arrived_.clear();
        return true;
    }

    Keyboard* keyboard_ = nullptr;
    std::deque<Arrival> pending_;
    std::deque<platform::KeyEvent> arrived_;  // delivered by the next poll or wait
    std::uint64_t keyDowns_ = 0;
};

class KeyboardTest : public screen_testing::ScreenTest {
protected:
    KeyboardTest() {
        input.attach(keyboard);
        screen.setScreenMode(9);
    }

    // The text of a row with its trailing blanks removed.
    std::string row(int r) const {
        std::string text = rowText(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    ScriptedInput input;
    Keyboard keyboard{input, screen};
};

}  // namespace morv::devices::keyboard_testing
