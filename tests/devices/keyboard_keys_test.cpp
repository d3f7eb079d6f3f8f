// What untrapped key-downs put into the ordinary key queue, and readKey.
#include <gtest/gtest.h>

#include <string>

#include "devices/extended_keys.h"
#include "devices/keyboard_fixture.h"
#include "platform/pc_keys.h"

namespace morv::devices {
namespace {

using keyboard_testing::KeyboardTest;
using platform::KeyEvent;
using platform::KeyModifiers;
namespace scan = platform::scan;

constexpr KeyModifiers withShift{.shift = true};
constexpr KeyModifiers withCtrl{.ctrl = true};
constexpr KeyModifiers withAlt{.alt = true};
constexpr KeyModifiers withNumLock{.numLock = true};

// A `character` of 0 stands for an event that brings no character, so the keyboard has to work
// from the scan code and modifiers. The `down` flag is left at its default; `up` clears it.
KeyEvent down(std::uint8_t scanCode, KeyModifiers held = {}, std::uint8_t character = 0, bool extended = false) {
    KeyEvent e;
    e.scanCode = scanCode;
    e.extended = extended;
    e.modifiers = held;
    e.character = character;
    return e;
}
// Keeps the character, so that the direction alone can be the reason why nothing is queued.
KeyEvent up(std::uint8_t scanCode, std::uint8_t character) {
    KeyEvent e = down(scanCode, {}, character);
    e.down = false;
    return e;
}
KeyEvent ext(std::uint8_t scanCode, KeyModifiers held = {}) { return down(scanCode, held, 0, true); }

// Builds the two-character form of a key without a character: a NUL followed by the code. The list
// of characters is needed because a string made from a C string would end at the NUL.
std::string two(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

struct KeyCase {
    const char* name;
    KeyEvent event;
    std::string read;  // what readKey returns; "" for a key that queues nothing
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

class KeyTranslation : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

// The event goes straight to `enqueue`, without the host's script. Checking the queue after one
// `readKey` also shows that a two-character result is a single entry, not two.
TEST_P(KeyTranslation, QueuesWhatTheKeyboardServiceGives) {
    host.script().idle();  // what readKey finds when it polls an empty queue
    keyboard.enqueue(GetParam().event);
    EXPECT_EQ(keyboard.readKey(), GetParam().read);
    EXPECT_TRUE(keyboard.queueEmpty());
}

// The less obvious rows come in pairs. Ctrl+C gives 3 whether or not the event brings the
// character. Shift turns keypad 6 back into cursor right while Num Lock is on. Alt with "a" gives
// NUL and the scan code, but "@" from Alt and Q is kept as a character. The function keys count
// upwards within a group: Alt+F1 is 0x68, so Alt+F10 is 0x68 + 9 = 0x71. F11 and F12 have codes of
// their own, outside that sequence.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    ::testing::Values(
        KeyCase{"letter", down(scan::a, {}, 'a'), "a"}, KeyCase{"shifted_letter", down(scan::a, withShift, 'A'), "A"},
        KeyCase{"latin1_composed", down(0, {}, 0xE9), "\xE9"}, KeyCase{"ctrl_c", down(0x2E, withCtrl, 3), "\x03"},
        KeyCase{"ctrl_c_without_character", down(0x2E, withCtrl), "\x03"},
        KeyCase{"ctrl_right_bracket", down(scan::rightBracket, withCtrl), "\x1d"},
        KeyCase{"ctrl_backslash", down(scan::backslash, withCtrl), "\x1c"},
        KeyCase{"enter", down(scan::enter, {}, 13), "\r"}, KeyCase{"enter_without_character", down(scan::enter), "\r"},
        KeyCase{"keypad_enter", ext(scan::enter), "\r"}, KeyCase{"ctrl_enter", down(scan::enter, withCtrl, 13), "\n"},
        KeyCase{"backspace", down(scan::backspace, {}, 8), "\b"}, KeyCase{"escape", down(scan::escape, {}, 27), "\x1b"},
        KeyCase{"tab", down(scan::tab, {}, 9), "\t"},
        KeyCase{"shift_tab", down(scan::tab, withShift, 9), two(extended::backTab)},
        KeyCase{"space", down(scan::space, {}, ' '), " "}, KeyCase{"cursor_right", ext(scan::right), two(0x4D)},
        KeyCase{"cursor_left", ext(scan::left), two(0x4B)}, KeyCase{"cursor_up", ext(scan::up), two(0x48)},
        KeyCase{"cursor_down", ext(scan::down), two(0x50)}, KeyCase{"home", ext(scan::home), two(0x47)},
        KeyCase{"end", ext(scan::end), two(0x4F)}, KeyCase{"page_up", ext(scan::pageUp), two(0x49)},
        KeyCase{"page_down", ext(scan::pageDown), two(0x51)}, KeyCase{"insert", ext(scan::insert), two(0x52)},
        KeyCase{"delete", ext(scan::del), two(0x53)},
        KeyCase{"shift_cursor_right", ext(scan::right, withShift), two(0x4D)},
        KeyCase{"keypad_right_num_lock_off", down(scan::right), two(0x4D)},
        KeyCase{"keypad_6_num_lock_on", down(scan::right, withNumLock, '6'), "6"},
        KeyCase{"keypad_6_shift_inverts_num_lock", down(scan::right, {.shift = true, .numLock = true}), two(0x4D)},
        KeyCase{"keypad_5_num_lock_off", down(scan::keypad5), ""},
        KeyCase{"ctrl_left", ext(scan::left, withCtrl), two(0x73)},
        KeyCase{"ctrl_right", ext(scan::right, withCtrl), two(0x74)},
        KeyCase{"ctrl_end", ext(scan::end, withCtrl), two(0x75)},
        KeyCase{"ctrl_page_down", ext(scan::pageDown, withCtrl), two(0x76)},
        KeyCase{"ctrl_home", ext(scan::home, withCtrl), two(0x77)},
        KeyCase{"ctrl_page_up", ext(scan::pageUp, withCtrl), two(0x84)},
        KeyCase{"ctrl_keypad_left", down(scan::left, withCtrl), two(0x73)},
        KeyCase{"alt_left", ext(scan::left, withAlt), two(0x9B)}, KeyCase{"f1", down(scan::f1), two(0x3B)},
        KeyCase{"f10", down(scan::f10), two(0x44)}, KeyCase{"shift_f1", down(scan::f1, withShift), two(0x54)},
        KeyCase{"ctrl_f1", down(scan::f1, withCtrl), two(0x5E)}, KeyCase{"alt_f1", down(scan::f1, withAlt), two(0x68)},
        KeyCase{"alt_f10", down(scan::f10, withAlt), two(0x71)}, KeyCase{"f11", down(scan::f11), two(0x85)},
        KeyCase{"f12", down(scan::f12), two(0x86)}, KeyCase{"shift_f12", down(scan::f12, withShift), two(0x88)},
        KeyCase{"ctrl_f11", down(scan::f11, withCtrl), two(0x89)},
        KeyCase{"alt_f12", down(scan::f12, withAlt), two(0x8C)},
        KeyCase{"alt_letter", down(scan::a, withAlt, 'a'), two(scan::a)},
        KeyCase{"alt_letter_without_character", down(scan::m, withAlt), two(scan::m)},
        KeyCase{"alt_digit", down(scan::digit1, withAlt, '1'), two(0x78)},
        KeyCase{"third_level_character_with_alt", down(scan::q, withAlt, '@'), "@"},
        KeyCase{"shift_alone", down(scan::leftShift, withShift), ""},
        KeyCase{"right_shift_alone", down(scan::rightShift, withShift), ""},
        KeyCase{"ctrl_alone", down(scan::ctrl, withCtrl), ""},
        KeyCase{"right_ctrl_alone", ext(scan::ctrl, withCtrl), ""}, KeyCase{"alt_alone", down(scan::alt, withAlt), ""},
        KeyCase{"caps_lock", down(scan::capsLock), ""}, KeyCase{"num_lock", down(scan::numLock), ""},
        KeyCase{"windows_key", ext(scan::leftWindows), ""}, KeyCase{"key_up", up(scan::a, 'a'), ""}),
    [](const auto& test) { return std::string(test.param.name); });

class CtrlBreak : public KeyboardTest, public ::testing::WithParamInterface<bool> {};

// The parameter is the extended prefix, which must make no difference. Ctrl+Break does take a
// place in the queue, but `readKey` removes it without returning it, then polls the empty queue
// and gives the empty string.
TEST_P(CtrlBreak, IsQueuedAndSkippedByReadKey) {
    host.script().idle();  // what readKey finds when it polls an empty queue
    keyboard.enqueue(down(scan::scrollLock, withCtrl, 0, GetParam()));
    ASSERT_EQ(keyboard.queueSize(), 1u);
    EXPECT_EQ(keyboard.readKey(), "");
    EXPECT_TRUE(keyboard.queueEmpty());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPrefix, CtrlBreak, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "WithPrefix" : "WithoutPrefix"; });

// Skipping the break must lead to the next queued key within the same call. No idle is allowed,
// since the queue still has something to return.
TEST_F(KeyboardTest, ReadKeyReturnsTheKeyAfterACtrlBreak) {
    keyboard.enqueue(down(scan::scrollLock, withCtrl, 0, true));
    keyboard.enqueue(down(scan::a, {}, 'a'));
    EXPECT_EQ(keyboard.readKey(), "a");
    EXPECT_EQ(host.idleCalls, 0);
}

// One idle delivers all three keys, since they share a moment. To `readKey` Ctrl+C is an ordinary
// character and comes back as 3; it does not break off as it does in `inputFields`.
TEST_F(KeyboardTest, ReadKeyTakesKeysOldestFirst) {
    script.type("xy").ctrl('C');
    machine.idle();
    EXPECT_EQ(keyboard.readKey(), "x");
    EXPECT_EQ(keyboard.readKey(), "y");
    EXPECT_EQ(keyboard.readKey(), "\x03");
}

// The queue is empty at the call, and the key arrives during the one idle that `readKey` makes. It
// must look at the queue again after that idle to return it in the same call.
TEST_F(KeyboardTest, ReadKeyOnAnEmptyQueueIdlesOnceAndReturnsWhatArrived) {
    script.type("q");
    EXPECT_EQ(keyboard.readKey(), "q");
    EXPECT_EQ(host.idleCalls, 1);
}

// The key is 5000 ms away and the clock moves only through waits, so one idle cannot reach it.
// `readKey` must return empty-handed instead of waiting, as the empty list of wait limits shows.
TEST_F(KeyboardTest, ReadKeyOnAnEmptyQueueReturnsNothingAfterOneIdle) {
    script.press(platform::keys::right, {}, 5000);
    EXPECT_EQ(keyboard.readKey(), "");
    EXPECT_EQ(host.idleCalls, 1);
    EXPECT_TRUE(host.waitLimits.empty());
}

// When the queue is full the newest press is the one lost. Of the 17 letters "a" to "p" stay in
// their order, and the "q" is dropped with one bell.
TEST_F(KeyboardTest, AFullQueueDropsThePressWithTheBell) {
    const std::string typed = "abcdefghijklmnopq";  // one more than the queue holds
    ASSERT_EQ(typed.size(), Keyboard::queueCapacity + 1);
    script.type(typed);
    machine.idle();
    EXPECT_EQ(keyboard.queueSize(), Keyboard::queueCapacity);
    EXPECT_EQ(host.bells(), 1);
    std::string read;
    while (!keyboard.queueEmpty()) read += keyboard.readKey();
    EXPECT_EQ(read, typed.substr(0, Keyboard::queueCapacity));
}

// The repeat flag does not filter anything: a key held down fills the queue with one entry for
// each key-down, just as separate presses would.
TEST_F(KeyboardTest, RepeatedKeyDownsAreFurtherPresses) {
    platform::KeyEvent held = down(scan::a, {}, 'a');
    keyboard.enqueue(held);
    held.repeat = true;
    keyboard.enqueue(held);
    EXPECT_EQ(keyboard.queueSize(), 2u);
}

}  // namespace
}  // namespace morv::devices
