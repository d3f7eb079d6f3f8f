#include "devices/key_translation.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "devices/extended_keys.h"
#include "platform/pc_keys.h"

namespace morv::devices {

namespace {

namespace scan = platform::scan;

// The letters of the physical letter keys, where Ctrl+letter codes come
// from when a host reports no character; 0 for the other keys.
constexpr std::array<char, 0x33> letterTable = [] {
    std::array<char, 0x33> letters{};
    constexpr std::string_view top = "QWERTYUIOP";
    constexpr std::string_view middle = "ASDFGHJKL";
    constexpr std::string_view bottom = "ZXCVBNM";
    for (std::size_t i = 0; i < top.size(); ++i) letters[scan::q + i] = top[i];
    for (std::size_t i = 0; i < middle.size(); ++i) letters[scan::a + i] = middle[i];
    for (std::size_t i = 0; i < bottom.size(); ++i) letters[scan::z + i] = bottom[i];
    return letters;
}();

char letterAt(std::uint8_t scanCode) { return scanCode < letterTable.size() ? letterTable[scanCode] : '\0'; }

bool isAsciiLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr QueuedKey character(std::uint8_t code) { return QueuedKey{.code = code}; }
constexpr QueuedKey extendedKey(std::uint8_t code) { return QueuedKey{.code = 0, .scanCode = code}; }

bool isCursorBlock(std::uint8_t scanCode) {
    return scanCode >= scan::home && scanCode <= scan::del && scanCode != scan::keypadMinus &&
           scanCode != scan::keypad5 && scanCode != scan::keypadPlus;
}

std::uint8_t ctrlCursorCode(std::uint8_t scanCode) {
    switch (scanCode) {
    case scan::home: return extended::ctrlHome;
    case scan::up: return extended::ctrlUp;
    case scan::pageUp: return extended::ctrlPageUp;
    case scan::left: return extended::ctrlLeft;
    case scan::right: return extended::ctrlRight;
    case scan::end: return extended::ctrlEnd;
    case scan::down: return extended::ctrlDown;
    case scan::pageDown: return extended::ctrlPageDown;
    case scan::insert: return extended::ctrlInsert;
    default: return extended::ctrlDelete;
    }
}

// F1..F12 as 0..11, or -1.
int functionKeyIndex(std::uint8_t scanCode) {
    if (scanCode >= scan::f1 && scanCode <= scan::f10)
        return scanCode - scan::f1;
    if (scanCode == scan::f11)
        return 10;
    if (scanCode == scan::f12)
        return 11;
    return -1;
}

QueuedKey functionKey(int index, const platform::KeyModifiers& held) {
    const auto i = static_cast<std::uint8_t>(index);
    if (index >= 10) {
        const auto k = static_cast<std::uint8_t>(index - 10);
        if (held.alt && !held.ctrl)
            return extendedKey(static_cast<std::uint8_t>(extended::altF11 + k));
        if (held.ctrl)
            return extendedKey(static_cast<std::uint8_t>(extended::ctrlF11 + k));
        if (held.shift)
            return extendedKey(static_cast<std::uint8_t>(extended::shiftF11 + k));
        return extendedKey(static_cast<std::uint8_t>(extended::f11 + k));
    }
    if (held.alt && !held.ctrl)
        return extendedKey(static_cast<std::uint8_t>(extended::altF1 + i));
    if (held.ctrl)
        return extendedKey(static_cast<std::uint8_t>(extended::ctrlF1 + i));
    if (held.shift)
        return extendedKey(static_cast<std::uint8_t>(extended::shiftF1 + i));
    return extendedKey(static_cast<std::uint8_t>(extended::f1 + i));
}

// Keys whose code does not depend on the keyboard layout: the keyboard
// service decides them from the key and the shift state, whatever character
// the host reports (Ctrl+Enter is 10 and Shift+Tab is the back-tab key).
bool isLayoutFree(std::uint8_t scanCode) {
    return scanCode == scan::escape || scanCode == scan::backspace || scanCode == scan::tab ||
           scanCode == scan::enter || scanCode == scan::space;
}

std::optional<QueuedKey> layoutFreeKey(std::uint8_t scanCode, const platform::KeyModifiers& held) {
    const bool alt = held.alt && !held.ctrl;
    switch (scanCode) {
    case scan::escape: return alt ? extendedKey(scan::escape) : character(27);
    case scan::backspace:
        if (alt)
            return extendedKey(scan::backspace);
        return character(held.ctrl ? 127 : 8);
    case scan::tab:
        if (alt || held.ctrl)
            return std::nullopt;
        return held.shift ? extendedKey(extended::backTab) : character(9);
    case scan::enter:
        if (alt)
            return extendedKey(scan::enter);
        return character(held.ctrl ? 10 : 13);
    default: return character(32);
    }
}

// Alt with a letter, a digit-row key, a function key or a cursor-block key is
// an extended key. A character the host reports with Alt held that is not
// the key's own (a layout's third level, typed with AltGr) is typed instead.
std::optional<QueuedKey> altKey(const platform::KeyEvent& keyDown) {
    const std::uint8_t scanCode = keyDown.scanCode;
    const std::uint8_t typed = keyDown.character;
    if (!keyDown.extended && letterAt(scanCode) != '\0' && (typed == 0 || isAsciiLetter(typed))) {
        return extendedKey(scanCode);
    }
    if (!keyDown.extended && scanCode >= scan::digit1 && scanCode <= scan::equals) {
        constexpr std::string_view row = "1234567890-=";
        if (typed == 0 || row[static_cast<std::size_t>(scanCode - scan::digit1)] == static_cast<char>(typed)) {
            return extendedKey(static_cast<std::uint8_t>(extended::alt1 + (scanCode - scan::digit1)));
        }
    }
    if (isCursorBlock(scanCode) && (keyDown.extended || typed == 0)) {
        return extendedKey(static_cast<std::uint8_t>(scanCode + (extended::altHome - scan::home)));
    }
    return std::nullopt;
}

// Ctrl with a key that types a control character, for hosts that report
// the key without its character.
std::optional<QueuedKey> ctrlCharacter(std::uint8_t scanCode) {
    if (const char letter = letterAt(scanCode); letter != '\0') {
        return character(static_cast<std::uint8_t>(letter - 'A' + 1));
    }
    switch (scanCode) {
    case scan::leftBracket: return character(27);
    case scan::backslash: return character(28);
    case scan::rightBracket: return character(29);
    case scan::digit1 + 5: return character(30);  // Ctrl+6, the caret's key
    case scan::minus: return character(31);
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<QueuedKey> translateKeyDown(const platform::KeyEvent& keyDown) {
    if (!keyDown.down)
        return std::nullopt;
    const platform::KeyModifiers& held = keyDown.modifiers;
    const std::uint8_t scanCode = keyDown.scanCode;

    if (scanCode == scan::scrollLock && held.ctrl)
        return QueuedKey{.ctrlBreak = true};
    if (scanCode == 0) {
        // A character without a key (composed by the input method).
        if (keyDown.character == 0)
            return std::nullopt;
        return character(keyDown.character);
    }
    if (isLayoutFree(scanCode))
        return layoutFreeKey(scanCode, held);
    if (const int f = functionKeyIndex(scanCode); f >= 0)
        return functionKey(f, held);
    if (held.alt && !held.ctrl) {
        if (auto k = altKey(keyDown))
            return k;
    }
    if (keyDown.character != 0)
        return character(keyDown.character);
    if (isCursorBlock(scanCode)) {
        // The separate block, or the keypad with Num Lock off (or inverted by
        // Shift): the host reported no digit.
        return extendedKey(held.ctrl ? ctrlCursorCode(scanCode) : scanCode);
    }
    if (held.ctrl && !keyDown.extended)
        return ctrlCharacter(scanCode);
    return std::nullopt;
}

}  // namespace morv::devices
