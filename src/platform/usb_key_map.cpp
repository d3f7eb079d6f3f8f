/*
 * A table built at compile time turns a USB usage into a PC key, and the functions after it tell
 * what that key types. keyEventOfDom shows the order of calls: pcKeyForUsage finds the key,
 * characterWithoutText gives the character it has without a text event, the host's own text is
 * used if there was none and typesText allows it, and applyKeypadShift has the last word. No state
 * is kept between calls; the modifiers come in as arguments.
 */
#include "platform/usb_key_map.h"

#include <array>
#include <string_view>

#include "platform/pc_keys.h"

namespace morv::platform {

namespace {

struct UsageKey {
    int usage;
    PcKey key;
};

constexpr PcKey plain(std::uint8_t code) { return PcKey{code, false}; }
constexpr PcKey prefixed(std::uint8_t code) { return PcKey{code, true}; }

// Usages 4..29 are the letters A..Z; their PC codes follow the rows of the
// keyboard, not the alphabet.
constexpr std::string_view letterCodes =
    "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32"
    "\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";

// The prefix flag is all that separates the cursor block from the keypad: usages 74 and 95 both
// carry the Home code, the first prefixed, the second plain. Letters, digits and F1 to F10 are
// filled in by makeTable, and Pause is left to pcKeyForUsage.
constexpr UsageKey otherKeys[] = {
    {40, plain(scan::enter)},
    {41, plain(scan::escape)},
    {42, plain(scan::backspace)},
    {43, plain(scan::tab)},
    {44, plain(scan::space)},
    {45, plain(scan::minus)},
    {46, plain(scan::equals)},
    {47, plain(scan::leftBracket)},
    {48, plain(scan::rightBracket)},
    {49, plain(scan::backslash)},
    {50, plain(scan::backslash)},  // the ISO key beside Enter sits where the US backslash is
    {51, plain(scan::semicolon)},
    {52, plain(scan::apostrophe)},
    {53, plain(scan::graveAccent)},
    {54, plain(scan::comma)},
    {55, plain(scan::period)},
    {56, plain(scan::slash)},
    {57, plain(scan::capsLock)},
    {68, plain(scan::f11)},
    {69, plain(scan::f12)},
    {70, prefixed(scan::keypadMultiply)},  // Print Screen
    {71, plain(scan::scrollLock)},
    {73, prefixed(scan::insert)},
    {74, prefixed(scan::home)},
    {75, prefixed(scan::pageUp)},
    {76, prefixed(scan::del)},
    {77, prefixed(scan::end)},
    {78, prefixed(scan::pageDown)},
    {79, prefixed(scan::right)},
    {80, prefixed(scan::left)},
    {81, prefixed(scan::down)},
    {82, prefixed(scan::up)},
    {83, plain(scan::numLock)},
    {84, prefixed(scan::slash)},
    {85, plain(scan::keypadMultiply)},
    {86, plain(scan::keypadMinus)},
    {87, plain(scan::keypadPlus)},
    {88, prefixed(scan::enter)},
    {89, plain(scan::end)},
    {90, plain(scan::down)},
    {91, plain(scan::pageDown)},
    {92, plain(scan::left)},
    {93, plain(scan::keypad5)},
    {94, plain(scan::right)},
    {95, plain(scan::home)},
    {96, plain(scan::up)},
    {97, plain(scan::pageUp)},
    {98, plain(scan::insert)},
    {99, plain(scan::del)},
    {100, plain(0x56)},  // the ISO key left of Z
    {101, prefixed(scan::menu)},
    {135, plain(0x73)},  // the Japanese and Brazilian keys beside the right Shift
    {136, plain(0x70)},
    {137, plain(0x7D)},
    {138, plain(0x79)},
    {139, plain(0x7B)},
    {224, plain(scan::ctrl)},
    {225, plain(scan::leftShift)},
    {226, plain(scan::alt)},
    {227, prefixed(scan::leftWindows)},
    {228, prefixed(scan::ctrl)},
    {229, plain(scan::rightShift)},
    {230, prefixed(scan::alt)},
    {231, prefixed(scan::rightWindows)},
};

// Pause has no table entry because its PC key depends on Ctrl.
constexpr int pauseUsage = 72;
// One more than the highest usage in otherKeys, 231; a key added above that needs a larger count.
constexpr int usageCount = 232;

using Table = std::array<std::optional<PcKey>, usageCount>;

// Runs at compile time, so a usage in otherKeys outside the table stops the build instead of
// writing out of bounds. Usages that nothing fills stay empty and mean that there is no PC key.
constexpr Table makeTable() {
    Table table{};
    for (std::size_t i = 0; i < letterCodes.size(); ++i) {
        // Q is the letter at index 16, so usage 20 gets the code 0x10.
        table[4 + i] = plain(static_cast<std::uint8_t>(letterCodes[i]));
    }
    for (int i = 0; i < 10; ++i) {  // usages 30..39: 1..9 then 0, as the PC row runs
        table[static_cast<std::size_t>(30 + i)] = plain(static_cast<std::uint8_t>(scan::digit1 + i));
    }
    for (int i = 0; i < 10; ++i) {  // usages 58..67: F1..F10
        table[static_cast<std::size_t>(58 + i)] = plain(static_cast<std::uint8_t>(scan::f1 + i));
    }
    // Runs last, so an entry here would replace a letter, digit or function key with the same
    // usage.
    for (const UsageKey& k : otherKeys) {
        table[static_cast<std::size_t>(k.usage)] = k.key;
    }
    return table;
}

constexpr Table usageTable = makeTable();

}  // namespace

// Pause is settled before the table lookup, since its slot there is empty and would report no key.
std::optional<PcKey> pcKeyForUsage(int usage, bool ctrlHeld) {
    if (usage == pauseUsage) {
        // With Ctrl the key is Break (0xE0 0x46). Alone it sends 0xE1 0x1D
        // 0x45: Num Lock's code behind a prefix, which a key event carries as
        // `extended`. It types nothing, but it is a key like any other.
        return ctrlHeld ? prefixed(scan::scrollLock) : prefixed(scan::numLock);
    }
    // Usages come from outside and may be negative or beyond the table; both give no key, as an
    // empty slot does.
    if (usage < 0 || usage >= usageCount) {
        return std::nullopt;
    }
    return usageTable[static_cast<std::size_t>(usage)];
}

// The keypad's plain cursor codes count as typing text, because with Num Lock on they bring
// digits. A code that is not listed counts as text too, so a new key that types nothing has to be
// added to the switch.
bool typesText(PcKey key) {
    if (key.extended) {
        return key.scanCode == scan::slash;  // keypad slash
    }
    switch (key.scanCode) {
    case scan::escape:
    case scan::backspace:
    case scan::tab:
    case scan::enter:
    case scan::ctrl:
    case scan::leftShift:
    case scan::rightShift:
    case scan::alt:
    case scan::capsLock:
    case scan::numLock:
    case scan::scrollLock:
    case scan::f11:
    case scan::f12: return false;
    default: return !(key.scanCode >= scan::f1 && key.scanCode <= scan::f10);
    }
}

// A result of 0 means that the key has no character of its own here, and the caller may then use
// the text it was given.
std::uint8_t characterWithoutText(PcKey key, char32_t layoutSymbol, bool ctrlHeld) {
    // The prefix is not looked at yet, so that the keypad's Enter gives 13 or 10 like the main
    // one.
    switch (key.scanCode) {
    case scan::enter: return ctrlHeld ? 10 : 13;  // both Enter keys
    case scan::escape: return 27;
    case scan::backspace: return ctrlHeld ? 127 : 8;
    case scan::tab: return ctrlHeld ? 0 : 9;
    default: break;
    }
    // Without Ctrl a printable key is left to its text. Prefixed keys have no control character,
    // whatever symbol came with them.
    if (!ctrlHeld || key.extended) {
        return 0;
    }
    if (layoutSymbol >= U'a' && layoutSymbol <= U'z') {
        return static_cast<std::uint8_t>(layoutSymbol - U'a' + 1);
    }
    // The web host passes the character as typed, which is a capital with Shift or Caps Lock; C
    // and c both give 3.
    if (layoutSymbol >= U'A' && layoutSymbol <= U'Z') {
        return static_cast<std::uint8_t>(layoutSymbol - U'A' + 1);
    }
    // These carry on from Ctrl+Z, which is 26.
    switch (layoutSymbol) {
    case U'[': return 27;
    case U'\\': return 28;
    case U']': return 29;
    default: return 0;
    }
}

// Keypad 8 arrives as the plain Up code and gives '8'; the separate Up arrow has the same code
// with the prefix and gives 0.
std::uint8_t keypadDigitWithShift(PcKey key) {
    if (key.extended) {
        return 0;  // the separate cursor block has no digits
    }
    switch (key.scanCode) {
    case scan::home: return '7';
    case scan::up: return '8';
    case scan::pageUp: return '9';
    case scan::left: return '4';
    case scan::keypad5: return '5';
    case scan::right: return '6';
    case scan::end: return '1';
    case scan::down: return '2';
    case scan::pageDown: return '3';
    case scan::insert: return '0';
    case scan::del: return '.';
    default: return 0;
    }
}

std::uint8_t applyKeypadShift(PcKey key, const KeyModifiers& held, std::uint8_t typed) {
    const std::uint8_t digit = keypadDigitWithShift(key);
    // With Shift held and Num Lock off, keypad 8 gives '8' in place of `typed`. Num Lock, Ctrl or
    // Alt leaves `typed` as it was, and so does a key without a keypad digit.
    return digit != 0 && held.shift && !held.numLock && !held.ctrl && !held.alt ? digit : typed;
}

}  // namespace morv::platform
