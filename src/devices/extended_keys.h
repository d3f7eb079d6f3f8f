// The second byte of an extended key in the ordinary key queue (code 0).
// For a plain key it is the key's scan code; Shift, Ctrl and Alt variants of
// the function, cursor and editing keys have codes of their own, as the PC
// keyboard service has always given them, so that a reader can tell
// Ctrl+cursor left from cursor left.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

namespace morv::devices::extended {

inline constexpr std::uint8_t backTab = 0x0F;  // Shift+Tab

inline constexpr std::uint8_t f1 = platform::scan::f1;  // F1..F10, as their scan codes
inline constexpr std::uint8_t f10 = platform::scan::f10;
inline constexpr std::uint8_t home = platform::scan::home;
inline constexpr std::uint8_t up = platform::scan::up;
inline constexpr std::uint8_t pageUp = platform::scan::pageUp;
inline constexpr std::uint8_t left = platform::scan::left;
inline constexpr std::uint8_t right = platform::scan::right;
inline constexpr std::uint8_t end = platform::scan::end;
inline constexpr std::uint8_t down = platform::scan::down;
inline constexpr std::uint8_t pageDown = platform::scan::pageDown;
inline constexpr std::uint8_t insert = platform::scan::insert;
inline constexpr std::uint8_t del = platform::scan::del;
inline constexpr std::uint8_t shiftF1 = 0x54;  // Shift+F1..F10: 0x54..0x5D
inline constexpr std::uint8_t ctrlF1 = 0x5E;   // Ctrl+F1..F10: 0x5E..0x67
inline constexpr std::uint8_t altF1 = 0x68;    // Alt+F1..F10: 0x68..0x71
inline constexpr std::uint8_t altF10 = 0x71;
inline constexpr std::uint8_t ctrlLeft = 0x73;
inline constexpr std::uint8_t ctrlRight = 0x74;
inline constexpr std::uint8_t ctrlEnd = 0x75;
inline constexpr std::uint8_t ctrlPageDown = 0x76;
inline constexpr std::uint8_t ctrlHome = 0x77;
inline constexpr std::uint8_t alt1 = 0x78;  // Alt+1..9, 0, -, =: 0x78..0x83
inline constexpr std::uint8_t altEquals = 0x83;
inline constexpr std::uint8_t ctrlPageUp = 0x84;
inline constexpr std::uint8_t f11 = 0x85;
inline constexpr std::uint8_t f12 = 0x86;
inline constexpr std::uint8_t shiftF11 = 0x87;
inline constexpr std::uint8_t shiftF12 = 0x88;
inline constexpr std::uint8_t ctrlF11 = 0x89;
inline constexpr std::uint8_t ctrlF12 = 0x8A;
inline constexpr std::uint8_t altF11 = 0x8B;
inline constexpr std::uint8_t altF12 = 0x8C;
inline constexpr std::uint8_t ctrlUp = 0x8D;
inline constexpr std::uint8_t ctrlDown = 0x91;
inline constexpr std::uint8_t ctrlInsert = 0x92;
inline constexpr std::uint8_t ctrlDelete = 0x93;
// Alt with a key of the cursor block: the block's code + 0x50 (Home 0x97 ..
// Delete 0xA3).
inline constexpr std::uint8_t altHome = 0x97;
inline constexpr std::uint8_t altDelete = 0xA3;

// Every function key in every shift state, Alt ones included.
constexpr bool isFunctionKey(std::uint8_t code) {
    return (code >= f1 && code <= f10) || (code >= shiftF1 && code <= altF10) || (code >= f11 && code <= altF12);
}

constexpr bool isAltFunctionKey(std::uint8_t code) {
    return (code >= altF1 && code <= altF10) || code == altF11 || code == altF12;
}

}  // namespace morv::devices::extended
