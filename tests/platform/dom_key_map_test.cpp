/*
 * Checks how a browser's key events become PC key events. The code of an event names the physical
 * key and decides the scan code and the extended flag, while its key text and the held modifiers
 * decide the character. usageOfDomCode is tested on its own for the names that follow a pattern,
 * and keyEventOfDom for whole events: presses, releases, repeats and characters without a PC key.
 * The last test holds a table against namedDomCodes in both directions, so neither can gain a name
 * that the other lacks.
 */
#include "platform/web/dom_key_map.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"
#include "platform/usb_key_map.h"

namespace morv::platform::web {
namespace {

TEST(DomKeyMap, LettersDigitsAndFunctionKeysFollowTheUsbUsages) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        // USB numbers the letters in alphabetical order from 4, so KeyC gives 4 + 2 = 6 and KeyZ
        // 29.
        EXPECT_EQ(usageOfDomCode(std::string("Key") + c), 4 + (c - 'A')) << c;
    }
    // Zero stands last because its usage follows that of nine: Digit1 is 30, Digit9 is 38 and
    // Digit0 is 39.
    const std::string digits = "1234567890";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(usageOfDomCode(std::string("Digit") + digits[i]), 30 + static_cast<int>(i)) << digits[i];
    }
    for (int f = 1; f <= 12; ++f) {
        EXPECT_EQ(usageOfDomCode("F" + std::to_string(f)), 57 + f) << "F" << f;  // 58..69
    }
}

TEST(DomKeyMap, NamesWithoutAPcKeyGiveNoUsage) {
    // Most of these are near misses of the patterns above: a prefix alone, a letter or digit too
    // many, a small letter, a function key outside 1 to 12, a leading zero. A match on the prefix
    // alone, or a number read without checking its form, would let some of them through.
    for (const char* code : {"", "Key", "KeyAA", "Keya", "Digit", "Digit10", "F0", "F13", "F01", "Fn", "AudioVolumeUp",
                             "BrowserBack", "Unidentified", "NumpadEqual"}) {
        EXPECT_FALSE(usageOfDomCode(code).has_value()) << code;
    }
}

// One key press and the PC event it must give. The first five fields are the label and the input,
// the last three the expected result.
struct DomCase {
    // Becomes the end of the test's name, so GoogleTest needs it to be unique in the suite and
    // made of letters and digits.
    const char* name;
    const char* code;
    // What the browser says the key types, in UTF-8, or a name such as ArrowUp for a key that
    // types no text.
    const char* key;
    KeyModifiers held;
    std::uint8_t scanCode;
    // Tells apart keys that share a scan code, such as Enter and the keypad's Enter.
    bool extended;
    // A single Latin-1 byte, or 0 when the press types nothing.
    std::uint8_t character;
};

constexpr KeyModifiers noModifiers{};
constexpr KeyModifiers withShift{.shift = true};
constexpr KeyModifiers withCtrl{.ctrl = true};
constexpr KeyModifiers withNumLock{.numLock = true};

class DomKeyDown : public testing::TestWithParam<DomCase> {};

TEST_P(DomKeyDown, GivesThePcKeyAndItsCharacter) {
    const DomCase& c = GetParam();
    const auto event =
        keyEventOfDom({.code = c.code, .key = c.key, .down = true, .repeat = false, .modifiers = c.held});
    // Stops the case here when there is no event, since the lines below read through the optional.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->scanCode, c.scanCode);
    EXPECT_EQ(event->extended, c.extended);
    EXPECT_TRUE(event->down);
    EXPECT_EQ(event->character, c.character);
    // The modifiers come through as they were held, even where they have already shaped the
    // character, as Ctrl does in turning a into 1.
    EXPECT_EQ(event->modifiers, c.held);
}

// With Ctrl a letter gives its place in the alphabet, a 1 and z 26, counted from the key text:
// KeyQ typing a gives 1, not 17. The bytes C3 A9 decode to U+00E9, which fits in a byte and gives
// 0xE9, but E2 82 AC is U+20AC, above 0xFF, and gives 0. Dead and Unidentified are names, so their
// first letter must not be taken for a character. Shift on Numpad8 gives the digit 8 although the
// key text says ArrowUp, so the keypad's digit cannot come from that text.
INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeyDown,
    testing::Values(DomCase{"Letter", "KeyA", "a", noModifiers, scan::a, false, 'a'},
                    DomCase{"ShiftedLetter", "KeyA", "A", withShift, scan::a, false, 'A'},
                    // Positional: the key where a US keyboard has Q types a on a French one.
                    DomCase{"FrenchA", "KeyQ", "a", noModifiers, scan::q, false, 'a'},
                    DomCase{"CtrlFollowsTheLayoutsLetter", "KeyQ", "a", withCtrl, scan::q, false, 1},
                    DomCase{"CtrlZ", "KeyZ", "z", withCtrl, scan::z, false, 26},
                    DomCase{"Digit1", "Digit1", "1", noModifiers, scan::digit1, false, '1'},
                    DomCase{"Digit0", "Digit0", "0", noModifiers, scan::digit0, false, '0'},
                    DomCase{"Space", "Space", " ", noModifiers, scan::space, false, ' '},
                    DomCase{"Enter", "Enter", "Enter", noModifiers, scan::enter, false, 13},
                    DomCase{"KeypadEnter", "NumpadEnter", "Enter", noModifiers, scan::enter, true, 13},
                    DomCase{"Escape", "Escape", "Escape", noModifiers, scan::escape, false, 27},
                    DomCase{"Backspace", "Backspace", "Backspace", noModifiers, scan::backspace, false, 8},
                    DomCase{"Tab", "Tab", "Tab", noModifiers, scan::tab, false, 9},
                    DomCase{"F1", "F1", "F1", noModifiers, scan::f1, false, 0},
                    DomCase{"F3", "F3", "F3", noModifiers, 0x3D, false, 0},
                    DomCase{"F10", "F10", "F10", noModifiers, scan::f10, false, 0},
                    DomCase{"F11", "F11", "F11", noModifiers, scan::f11, false, 0},
                    DomCase{"F12", "F12", "F12", noModifiers, scan::f12, false, 0},
                    // The keypad sends the same codes whatever Num Lock says; only what it types differs.
                    DomCase{"KeypadRight", "Numpad6", "ArrowRight", noModifiers, scan::right, false, 0},
                    DomCase{"KeypadSixWithNumLock", "Numpad6", "6", withNumLock, scan::right, false, '6'},
                    DomCase{"KeypadShiftedDigit", "Numpad8", "ArrowUp", withShift, scan::up, false, '8'},
                    DomCase{"KeypadSlash", "NumpadDivide", "/", noModifiers, scan::slash, true, '/'},
                    DomCase{"SeparateUp", "ArrowUp", "ArrowUp", noModifiers, scan::up, true, 0},
                    DomCase{"SeparateUpWithShift", "ArrowUp", "ArrowUp", withShift, scan::up, true, 0},
                    DomCase{"SeparateDelete", "Delete", "Delete", noModifiers, scan::del, true, 0},
                    DomCase{"Shift", "ShiftLeft", "Shift", withShift, scan::leftShift, false, 0},
                    DomCase{"RightCtrl", "ControlRight", "Control", withCtrl, scan::ctrl, true, 0},
                    DomCase{"LatinOneLetter", "Semicolon", "\xC3\xA9", noModifiers, scan::semicolon, false, 0xE9},
                    DomCase{"DeadKey", "BracketLeft", "Dead", noModifiers, scan::leftBracket, false, 0},
                    DomCase{"BeyondLatinOne", "KeyE", "\xE2\x82\xAC", noModifiers, 0x12, false, 0},
                    DomCase{"KeyNameIsNoCharacter", "KeyA", "Unidentified", noModifiers, scan::a, false, 0}),
    [](const testing::TestParamInfo<DomCase>& param) { return std::string(param.param.name); });

TEST(DomKeyMap, KeyUpsAndRepeats) {
    // The release still carries the text a, so the character has to be dropped because the key
    // goes up, not because the text is missing.
    const auto up =
        keyEventOfDom({.code = "KeyA", .key = "a", .down = false, .repeat = false, .modifiers = noModifiers});
    ASSERT_TRUE(up.has_value());
    EXPECT_FALSE(up->down);
    EXPECT_FALSE(up->repeat);
    EXPECT_EQ(up->character, 0) << "a key-up types nothing";
    EXPECT_EQ(up->scanCode, scan::a);

    // A repeat is a further press of the same key: it keeps the scan code and is marked as a
    // repeat.
    const auto repeat =
        keyEventOfDom({.code = "Numpad6", .key = "ArrowRight", .down = true, .repeat = true, .modifiers = noModifiers});
    ASSERT_TRUE(repeat.has_value());
    EXPECT_TRUE(repeat->repeat);
    EXPECT_EQ(repeat->scanCode, scan::right);
}

TEST(DomKeyMap, CharactersOfKeysThePcLacks) {
    // A key of another keyboard that types a Latin-1 letter brings the letter alone.
    const auto letter =
        keyEventOfDom({.code = "", .key = "\xC3\xBC", .down = true, .repeat = false, .modifiers = noModifiers});
    ASSERT_TRUE(letter.has_value());
    // Scan code 0 stands for no PC key here, so the character is all this event brings: C3 BC
    // decodes to U+00FC.
    EXPECT_EQ(letter->scanCode, 0);
    EXPECT_EQ(letter->character, 0xFC);
    EXPECT_TRUE(letter->down);
    // Nothing for one that types nothing, for its key-up, or with Ctrl held.
    EXPECT_FALSE(keyEventOfDom({.code = "Fn", .key = "Fn", .down = true, .repeat = false, .modifiers = noModifiers}));
    // This call and the next each change one thing in the press that gave a letter above, first
    // the direction and then Ctrl, so a failure points at one condition.
    EXPECT_FALSE(
        keyEventOfDom({.code = "", .key = "\xC3\xBC", .down = false, .repeat = false, .modifiers = noModifiers}));
    EXPECT_FALSE(keyEventOfDom({.code = "", .key = "\xC3\xBC", .down = true, .repeat = false, .modifiers = withCtrl}));
}

TEST(DomKeyMap, PauseIsBreakOnlyWithCtrl) {
    const auto brk =
        keyEventOfDom({.code = "Pause", .key = "Pause", .down = true, .repeat = false, .modifiers = withCtrl});
    ASSERT_TRUE(brk.has_value());
    // Usage 72 is Pause. The expected key is asked of pcKeyForUsage instead of being written out,
    // so this test holds keyEventOfDom to that function's answer with Ctrl and does not itself fix
    // the scan code of Break.
    const auto expected = pcKeyForUsage(72, true);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(brk->scanCode, expected->scanCode);
    EXPECT_EQ(brk->extended, expected->extended);
    EXPECT_EQ(brk->character, 0);
}

// Every named key of the map, each with the PC key a PC keyboard sends for
// it, written in the PC's terms and not the USB usages the map goes
// through: a usage given to the wrong name (ArrowLeft for ArrowRight) fails.
TEST(DomKeyMap, EveryNamedKeyIsItsPcKey) {
    // The two helpers differ only in the extended flag. ArrowRight and Numpad6 both have
    // scan::right, and the flag alone separates them.
    const auto plain = [](std::uint8_t code) { return PcKey{code, false}; };
    const auto prefixed = [](std::uint8_t code) { return PcKey{code, true}; };
    // Several names may share one key, as Backslash and IntlHash do, or MetaLeft and OSLeft, so
    // the table cannot be read backwards from key to name. Letters, digits and function keys have
    // no row, being covered by the first test and the DomKeyDown cases.
    const std::map<std::string_view, PcKey> expected = {
        {"Enter", plain(scan::enter)},
        {"Escape", plain(scan::escape)},
        {"Backspace", plain(scan::backspace)},
        {"Tab", plain(scan::tab)},
        {"Space", plain(scan::space)},
        {"Minus", plain(scan::minus)},
        {"Equal", plain(scan::equals)},
        {"BracketLeft", plain(scan::leftBracket)},
        {"BracketRight", plain(scan::rightBracket)},
        {"Backslash", plain(scan::backslash)},
        {"IntlHash", plain(scan::backslash)},
        {"Semicolon", plain(scan::semicolon)},
        {"Quote", plain(scan::apostrophe)},
        {"Backquote", plain(scan::graveAccent)},
        {"Comma", plain(scan::comma)},
        {"Period", plain(scan::period)},
        {"Slash", plain(scan::slash)},
        {"CapsLock", plain(scan::capsLock)},
        {"PrintScreen", prefixed(scan::keypadMultiply)},
        {"ScrollLock", plain(scan::scrollLock)},
        {"Pause", prefixed(scan::numLock)},  // without Ctrl; with it, Break (PauseIsBreakOnlyWithCtrl)
        {"Insert", prefixed(scan::insert)},
        {"Home", prefixed(scan::home)},
        {"PageUp", prefixed(scan::pageUp)},
        {"Delete", prefixed(scan::del)},
        {"End", prefixed(scan::end)},
        {"PageDown", prefixed(scan::pageDown)},
        {"ArrowRight", prefixed(scan::right)},
        {"ArrowLeft", prefixed(scan::left)},
        {"ArrowDown", prefixed(scan::down)},
        {"ArrowUp", prefixed(scan::up)},
        {"NumLock", plain(scan::numLock)},
        {"NumpadDivide", prefixed(scan::slash)},
        {"NumpadMultiply", plain(scan::keypadMultiply)},
        {"NumpadSubtract", plain(scan::keypadMinus)},
        {"NumpadAdd", plain(scan::keypadPlus)},
        {"NumpadEnter", prefixed(scan::enter)},
        {"Numpad1", plain(scan::end)},
        {"Numpad2", plain(scan::down)},
        {"Numpad3", plain(scan::pageDown)},
        {"Numpad4", plain(scan::left)},
        {"Numpad5", plain(scan::keypad5)},
        {"Numpad6", plain(scan::right)},
        {"Numpad7", plain(scan::home)},
        {"Numpad8", plain(scan::up)},
        {"Numpad9", plain(scan::pageUp)},
        {"Numpad0", plain(scan::insert)},
        {"NumpadDecimal", plain(scan::del)},
        {"IntlBackslash", plain(0x56)},
        {"ContextMenu", prefixed(scan::menu)},
        {"IntlRo", plain(0x73)},
        {"KanaMode", plain(0x70)},
        {"IntlYen", plain(0x7D)},
        {"Convert", plain(0x79)},
        {"NonConvert", plain(0x7B)},
        {"ControlLeft", plain(scan::ctrl)},
        {"ShiftLeft", plain(scan::leftShift)},
        {"AltLeft", plain(scan::alt)},
        {"MetaLeft", prefixed(scan::leftWindows)},
        {"OSLeft", prefixed(scan::leftWindows)},
        {"ControlRight", prefixed(scan::ctrl)},
        {"ShiftRight", plain(scan::rightShift)},
        {"AltRight", prefixed(scan::alt)},
        {"MetaRight", prefixed(scan::rightWindows)},
        {"OSRight", prefixed(scan::rightWindows)},
    };
    // A copy of the map's names, from which the loop below strikes each one it checks.
    std::set<std::string_view> named(namedDomCodes().begin(), namedDomCodes().end());
    for (const auto& [code, key] : expected) {
        // erase returns how many names it removed, so one call both proves that the map knows the
        // name and strikes it off. A failure here is noted and the key is still tried.
        EXPECT_TRUE(named.erase(code) == 1) << code << " is not a named key of the map";
        // A release must give the same scan code and flag as its press, or the program would see a
        // key go down that never comes up.
        for (const bool down : {true, false}) {
            const auto event =
                keyEventOfDom({.code = code, .key = "", .down = down, .repeat = false, .modifiers = noModifiers});
            // Unlike the check above, this one ends the whole test at the first name without an
            // event, and later rows then go unchecked.
            ASSERT_TRUE(event.has_value()) << code;
            EXPECT_EQ(event->scanCode, key.scanCode) << code << (down ? " down" : " up");
            EXPECT_EQ(event->extended, key.extended) << code << (down ? " down" : " up");
        }
    }
    // Whatever is left is a name in the map without a row in the table. A name added to the map
    // therefore fails here until its PC key is written down above.
    for (const std::string_view code : named) {
        ADD_FAILURE() << code << " is a named key of the map that this table does not check";
    }
}

}  // namespace
}  // namespace morv::platform::web
