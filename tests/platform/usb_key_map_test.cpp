/*
 * Checks how USB key usages become PC scan codes, and which character a key gives when the host
 * delivers no text for it. The mapping comes first, held against the US layout and then against a
 * table of the other keys. typesText divides the mapped keys into those whose characters arrive as
 * text and those that need characterWithoutText. The keypad rule comes last: keypadDigitWithShift
 * finds the digit, and applyKeypadShift decides whether it replaces what was typed.
 */
#include "platform/usb_key_map.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/us_layout.h"

namespace morv::platform {
namespace {

// The typing keys, by their USB usage, must land on the PC keys that the
// headless host's US layout types the same character with.
struct TypingKey {
    int usage;
    char character;
};

TEST(UsbKeyMap, TypingKeysAgreeWithTheUsLayout) {
    std::vector<TypingKey> keys;
    // Usages run in alphabetical order from 4 for a to 29 for z, while the scan codes follow the
    // rows of the keyboard, so the layout has to supply the expected value.
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back({4 + (c - 'a'), c});
    // Zero stands last because the usages follow the key row: 1 is 30 and 0 is 39.
    constexpr std::string_view digits = "1234567890";
    for (std::size_t i = 0; i < digits.size(); ++i) keys.push_back({30 + static_cast<int>(i), digits[i]});
    constexpr std::string_view punctuation = "-=[]\\";
    for (std::size_t i = 0; i < punctuation.size(); ++i) keys.push_back({45 + static_cast<int>(i), punctuation[i]});
    // Starts at 51 because the run above ends at 49 with the backslash; usage 50 is the IsoHash
    // key in the table below.
    constexpr std::string_view more = ";'`,./";
    for (std::size_t i = 0; i < more.size(); ++i) keys.push_back({51 + static_cast<int>(i), more[i]});
    keys.push_back({44, ' '});

    for (const TypingKey& k : keys) {
        SCOPED_TRACE(testing::Message() << "usage " << k.usage << " '" << k.character << "'");
        const auto typed = keyForCharacter(k.character);
        // The optional is read right after this, so a missing key has to end the test here and not
        // just be noted.
        ASSERT_TRUE(typed.has_value());
        const auto mapped = pcKeyForUsage(k.usage, false);
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(mapped->scanCode, typed->key.scanCode);
        // The comparison above covers the scan code alone. An extended typing key would be a
        // different one, as 0x35 extended is the keypad's slash.
        EXPECT_FALSE(mapped->extended);
        EXPECT_TRUE(typesText(*mapped));
    }
}

struct KeyCase {
    const char* name;
    int usage;
    // Whether Ctrl is held. It matters in this table for usage 72, which gives 0x46 with Ctrl and
    // 0x45 without.
    bool ctrl;
    std::uint8_t scanCode;
    // Tells apart keys that share a scan code: 0x48 is cursor up when extended and keypad 8 when
    // not.
    bool extended;
};

class UsbKeyMapKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(UsbKeyMapKeys, MapsToThePcKey) {
    const KeyCase& c = GetParam();
    const auto mapped = pcKeyForUsage(c.usage, c.ctrl);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped->scanCode, c.scanCode);
    EXPECT_EQ(mapped->extended, c.extended);
}

// Codes do not run on evenly with the usages: F10 is 0x44 but F11, the next usage, is 0x57. The
// name becomes part of the test name, so it must be unique and free of spaces and signs.
INSTANTIATE_TEST_SUITE_P(
    Keys, UsbKeyMapKeys,
    testing::Values(KeyCase{"Return", 40, false, 0x1C, false}, KeyCase{"Escape", 41, false, 0x01, false},
                    KeyCase{"Backspace", 42, false, 0x0E, false}, KeyCase{"Tab", 43, false, 0x0F, false},
                    KeyCase{"IsoHash", 50, false, 0x2B, false}, KeyCase{"CapsLock", 57, false, 0x3A, false},
                    KeyCase{"F1", 58, false, 0x3B, false}, KeyCase{"F3", 60, false, 0x3D, false},
                    KeyCase{"F10", 67, false, 0x44, false}, KeyCase{"F11", 68, false, 0x57, false},
                    KeyCase{"F12", 69, false, 0x58, false}, KeyCase{"PrintScreen", 70, false, 0x37, true},
                    KeyCase{"ScrollLock", 71, false, 0x46, false}, KeyCase{"CtrlPauseIsBreak", 72, true, 0x46, true},
                    KeyCase{"PauseAlone", 72, false, 0x45, true}, KeyCase{"Insert", 73, false, 0x52, true},
                    KeyCase{"Home", 74, false, 0x47, true}, KeyCase{"PageUp", 75, false, 0x49, true},
                    KeyCase{"Delete", 76, false, 0x53, true}, KeyCase{"End", 77, false, 0x4F, true},
                    KeyCase{"PageDown", 78, false, 0x51, true}, KeyCase{"Right", 79, false, 0x4D, true},
                    KeyCase{"Left", 80, false, 0x4B, true}, KeyCase{"Down", 81, false, 0x50, true},
                    KeyCase{"Up", 82, false, 0x48, true}, KeyCase{"NumLock", 83, false, 0x45, false},
                    KeyCase{"KeypadSlash", 84, false, 0x35, true}, KeyCase{"KeypadStar", 85, false, 0x37, false},
                    KeyCase{"KeypadMinus", 86, false, 0x4A, false}, KeyCase{"KeypadPlus", 87, false, 0x4E, false},
                    KeyCase{"KeypadEnter", 88, false, 0x1C, true}, KeyCase{"Keypad1", 89, false, 0x4F, false},
                    KeyCase{"Keypad2", 90, false, 0x50, false}, KeyCase{"Keypad3", 91, false, 0x51, false},
                    KeyCase{"Keypad4", 92, false, 0x4B, false}, KeyCase{"Keypad5", 93, false, 0x4C, false},
                    KeyCase{"Keypad6", 94, false, 0x4D, false}, KeyCase{"Keypad7", 95, false, 0x47, false},
                    KeyCase{"Keypad8", 96, false, 0x48, false}, KeyCase{"Keypad9", 97, false, 0x49, false},
                    KeyCase{"Keypad0", 98, false, 0x52, false}, KeyCase{"KeypadPeriod", 99, false, 0x53, false},
                    KeyCase{"IsoBackslash", 100, false, 0x56, false}, KeyCase{"Menu", 101, false, 0x5D, true},
                    KeyCase{"LeftCtrl", 224, false, 0x1D, false}, KeyCase{"LeftShift", 225, false, 0x2A, false},
                    KeyCase{"LeftAlt", 226, false, 0x38, false}, KeyCase{"LeftWindows", 227, false, 0x5B, true},
                    KeyCase{"RightCtrl", 228, false, 0x1D, true}, KeyCase{"RightShift", 229, false, 0x36, false},
                    KeyCase{"RightAlt", 230, false, 0x38, true}, KeyCase{"RightWindows", 231, false, 0x5C, true}),
    [](const testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST(UsbKeyMap, KeysAPcKeyboardLacksReportNothing) {
    // Covers the gaps beside the mapped ranges, such as 3 just before the letters and 232 just
    // after the right Windows key, and numbers that fit no byte, which must give an empty result
    // too.
    for (const int usage : {-1, 0, 1, 3, 102, 103, 104, 115, 232, 255, 1000}) {
        EXPECT_FALSE(pcKeyForUsage(usage, false).has_value()) << "usage " << usage;
    }
}

TEST(UsbKeyMap, KeysThatTypeNoText) {
    // Return, Escape, Backspace and Tab belong here although they have characters: those come from
    // characterWithoutText. If typesText claimed them, a host relying on it would wait for text
    // instead.
    for (const int usage : {40, 41, 42, 43, 57, 58, 67, 68, 69, 71, 73, 79, 82, 83, 88, 224, 225, 226, 228, 229, 230}) {
        const auto key = pcKeyForUsage(usage, false);
        ASSERT_TRUE(key.has_value()) << "usage " << usage;
        EXPECT_FALSE(typesText(*key)) << "usage " << usage;
    }
    for (const int usage : {84, 85, 86, 87, 89, 96, 98, 99, 100}) {  // the keypad types its digits and signs
        EXPECT_TRUE(typesText(*pcKeyForUsage(usage, false))) << "usage " << usage;
    }
}

struct CharacterCase {
    PcKey key;
    // What the current layout puts on the key, or 0 when it has no symbol.
    char32_t symbol;
    bool ctrl;
    // 0 means that the key gives no character this way.
    std::uint8_t expected;
};

TEST(UsbKeyMap, CharactersWithoutText) {
    // With Ctrl, a letter gives its place in the alphabet and the three signs after Z carry on
    // from there, so z gives 26 and [ gives 27. The symbol decides and not the scan code, which is
    // why 0x10 with an a gives 1. Enter, Backspace and Tab have a second value for Ctrl, while
    // Escape stays 27.
    const CharacterCase cases[] = {
        {keys::enter, U'\r', false, 13},
        {keys::enter, U'\r', true, 10},
        {PcKey{0x1C, true}, U'\r', false, 13},  // keypad Enter
        {keys::backspace, U'\b', false, 8},
        {keys::backspace, U'\b', true, 127},
        {keys::tab, U'\t', false, 9},
        {keys::tab, U'\t', true, 0},
        {keys::escape, U'\x1b', false, 27},
        {keys::escape, U'\x1b', true, 27},
        {PcKey{0x1E}, U'a', true, 1},   // Ctrl+A
        {PcKey{0x2E}, U'c', true, 3},   // Ctrl+C
        {PcKey{0x2C}, U'z', true, 26},  // Ctrl+Z
        {PcKey{0x10}, U'a', true, 1},   // the A of a French keyboard sits where Q is
        {PcKey{0x1A}, U'[', true, 27},
        {PcKey{0x2B}, U'\\', true, 28},
        {PcKey{0x1B}, U']', true, 29},
        {PcKey{0x1E}, U'a', false, 0},  // a plain letter comes as text
        {PcKey{0x02}, U'1', true, 0},
        {PcKey{0x1E}, U'\u0444', true, 0},  // a letter outside ASCII has no control code
        {keys::up, U'\0', true, 0},
        {keys::f(1), U'\0', false, 0},
    };
    for (const CharacterCase& c : cases) {
        // The scan code is a byte and would print as a character without the int, and a char32_t
        // cannot be written to a narrow stream at all.
        EXPECT_EQ(characterWithoutText(c.key, c.symbol, c.ctrl), c.expected)
            << "scan " << int{c.key.scanCode} << " symbol " << static_cast<std::uint32_t>(c.symbol) << " ctrl "
            << c.ctrl;
    }
}

TEST(UsbKeyMap, ShiftTurnsTheKeypadBackIntoDigits) {
    // The codes run along the keypad rows from 7 8 9 down, with minus at 0x4A and plus at 0x4E
    // between them, so the digit cannot be had by a plain subtraction. The extended twin of a
    // keypad key must give 0.
    const std::pair<PcKey, std::uint8_t> cases[] = {
        {PcKey{0x47, false}, '7'}, {PcKey{0x48, false}, '8'}, {PcKey{0x49, false}, '9'},
        {PcKey{0x4B, false}, '4'}, {PcKey{0x4C, false}, '5'}, {PcKey{0x4D, false}, '6'},
        {PcKey{0x4F, false}, '1'}, {PcKey{0x50, false}, '2'}, {PcKey{0x51, false}, '3'},
        {PcKey{0x52, false}, '0'}, {PcKey{0x53, false}, '.'}, {PcKey{0x48, true}, 0},  // the separate cursor-up key
        {PcKey{0x4A, false}, 0},  // keypad minus and plus type their signs anyway
        {PcKey{0x4E, false}, 0},   {keys::enter, 0},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(keypadDigitWithShift(key), expected) << "scan " << int{key.scanCode} << " extended " << key.extended;
    }
}

// Only Shift alone, with Num Lock off, turns a keypad key into its digit;
// anything else leaves what the host found the key to type.
TEST(UsbKeyMap, TheKeypadShiftRuleWantsShiftAloneWithNumLockOff) {
    struct Case {
        PcKey key;
        KeyModifiers held;
        std::uint8_t expected;
    };
    // No keypad key has an x, so finding it in the result proves that the typed character was
    // passed through.
    constexpr std::uint8_t typed = 'x';
    // The first two cases meet the rule. Each of the others breaks one condition: Shift missing,
    // Num Lock on, Ctrl or Alt held as well, or a key outside the keypad's digit block.
    const Case cases[] = {
        {PcKey{0x48, false}, {.shift = true}, '8'},
        {PcKey{0x53, false}, {.shift = true}, '.'},
        {PcKey{0x48, false}, {}, typed},
        {PcKey{0x48, false}, {.shift = true, .numLock = true}, typed},
        {PcKey{0x48, false}, {.shift = true, .ctrl = true}, typed},
        {PcKey{0x48, false}, {.shift = true, .alt = true}, typed},
        {PcKey{0x48, true}, {.shift = true}, typed},
        {keys::enter, {.shift = true}, typed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applyKeypadShift(c.key, c.held, typed), c.expected)
            << "scan " << int{c.key.scanCode} << " extended " << c.key.extended << " shift " << c.held.shift
            << " Num Lock " << c.held.numLock << " ctrl " << c.held.ctrl << " alt " << c.held.alt;
    }
}

}  // namespace
}  // namespace morv::platform
