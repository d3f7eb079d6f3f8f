// The keyboard of a Machine over the headless host, its screen in mode 9.
// The keys are the headless host's script; the host records the wait limits
// and idles that the tests assert.
//
// Keys are scripted by the moment they go down, each some milliseconds after
// the one before: a delay is a `Script::wait`, and the key-downs of one
// moment are one `Script::together` item, delivered at once as type-ahead
// arrives. The clock moves only through the waits, so every run is exact.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/screen.h"
#include "devices/screen_fixture.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/us_layout.h"
#include "support/recording_host.h"

namespace morv::devices::keyboard_testing {

// Builds the host's script out of key-downs at moments.
class KeyScript {
public:
    explicit KeyScript(testing::RecordingHost& host) : host_(host) {}

    // A key going down with the character a US keyboard gives it.
    KeyScript& press(platform::PcKey key, platform::KeyModifiers held = {}, std::int64_t afterMs = 0) {
        platform::Script pressed;
        pressed.keyDown(key, held);
        return event(std::get<platform::Script::Key>(pressed.items().front()), afterMs);
    }
    // A key that went down before the program's next step: the host holds it
    // until the program next lets it deliver, by a poll or by any wait.
    KeyScript& pressedAlready(platform::PcKey key, platform::KeyModifiers held = {}) {
        platform::Script pressed;
        pressed.keyDown(key, held);
        host_.pressedAlready(std::get<platform::Script::Key>(pressed.items().front()).event);
        return *this;
    }
    KeyScript& ctrl(char letter, std::int64_t afterMs = 0) {
        const auto key = platform::keyForCharacter(static_cast<char>(letter - 'A' + 'a'));
        return press(key->key, {.ctrl = true}, afterMs);
    }
    // Each character as the headless host's scripts type it (a US keyboard;
    // others as composed characters), every key-down `everyMs` after the one
    // before.
    KeyScript& type(std::string_view text, std::int64_t everyMs = 0) {
        platform::Script typed;
        typed.type(text);
        for (const platform::Script::Item& item : typed.items()) {
            const auto& key = std::get<platform::Script::Key>(item);
            if (key.event.down) {
                event(key, everyMs);
            }
        }
        return *this;
    }

private:
    // The key joins the keys of the last moment unless time passes first.
    KeyScript& event(const platform::Script::Key& key, std::int64_t afterMs) {
        platform::Script& script = host_.script();
        if (afterMs > 0) {
            script.wait(afterMs);
        }
        auto* moment = script.empty() ? nullptr : std::get_if<platform::Script::Together>(&script.items().back());
        if (moment == nullptr) {
            script.items().emplace_back(platform::Script::Together{});
            moment = std::get_if<platform::Script::Together>(&script.items().back());
        }
        moment->events.emplace_back(key);
        return *this;
    }

    testing::RecordingHost& host_;
};

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() { screen.setScreenMode(9); }

    void TearDown() override { screen_testing::dumpFrameIfFailed(screen); }

    // The text of a row with its trailing blanks removed.
    std::string row(int r) const {
        std::string text = screen_testing::rowText(screen, screen.activePage(), r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    testing::RecordingHost host;
    Machine machine{host};
    Screen& screen = machine.screen();
    Keyboard& keyboard = machine.keyboard();
    KeyScript script{host};
};

}  // namespace morv::devices::keyboard_testing
