// Key-down codes of the PC keyboard (scan-code set 1), the language in which
// every host reports keys. A key that sends the 0xE0 prefix first (the
// separate cursor and editing block, right Ctrl and Alt, keypad Enter and
// slash) has the same code as its keypad twin with KeyEvent::extended set.
#pragma once

#include <cstdint>

namespace morv::platform::scan {

inline constexpr std::uint8_t escape = 0x01;
inline constexpr std::uint8_t digit1 = 0x02;  // 1..9 then 0 are 0x02..0x0B
inline constexpr std::uint8_t digit0 = 0x0B;
inline constexpr std::uint8_t minus = 0x0C;
inline constexpr std::uint8_t equals = 0x0D;
inline constexpr std::uint8_t backspace = 0x0E;
inline constexpr std::uint8_t tab = 0x0F;
inline constexpr std::uint8_t q = 0x10;  // the top letter row, Q..P, is 0x10..0x19
inline constexpr std::uint8_t r = 0x13;
inline constexpr std::uint8_t y = 0x15;
inline constexpr std::uint8_t p = 0x19;
inline constexpr std::uint8_t leftBracket = 0x1A;
inline constexpr std::uint8_t rightBracket = 0x1B;
inline constexpr std::uint8_t enter = 0x1C;  // extended: keypad Enter
inline constexpr std::uint8_t ctrl = 0x1D;   // extended: right Ctrl
inline constexpr std::uint8_t a = 0x1E;      // the middle letter row, A..L, is 0x1E..0x26
inline constexpr std::uint8_t f = 0x21;
inline constexpr std::uint8_t h = 0x23;
inline constexpr std::uint8_t l = 0x26;
inline constexpr std::uint8_t semicolon = 0x27;
inline constexpr std::uint8_t apostrophe = 0x28;
inline constexpr std::uint8_t graveAccent = 0x29;
inline constexpr std::uint8_t leftShift = 0x2A;
inline constexpr std::uint8_t backslash = 0x2B;
inline constexpr std::uint8_t z = 0x2C;  // the bottom letter row, Z..M, is 0x2C..0x32
inline constexpr std::uint8_t v = 0x2F;
inline constexpr std::uint8_t n = 0x31;
inline constexpr std::uint8_t m = 0x32;
inline constexpr std::uint8_t comma = 0x33;
inline constexpr std::uint8_t period = 0x34;
inline constexpr std::uint8_t slash = 0x35;  // extended: keypad slash
inline constexpr std::uint8_t rightShift = 0x36;
inline constexpr std::uint8_t keypadMultiply = 0x37;
inline constexpr std::uint8_t alt = 0x38;  // extended: right Alt
inline constexpr std::uint8_t space = 0x39;
inline constexpr std::uint8_t capsLock = 0x3A;
inline constexpr std::uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t numLock = 0x45;
inline constexpr std::uint8_t scrollLock = 0x46;  // with Ctrl (and the prefix): Break

// The keypad; the separate cursor block sends the same codes with the prefix.
inline constexpr std::uint8_t home = 0x47;    // keypad 7
inline constexpr std::uint8_t up = 0x48;      // keypad 8
inline constexpr std::uint8_t pageUp = 0x49;  // keypad 9
inline constexpr std::uint8_t keypadMinus = 0x4A;
inline constexpr std::uint8_t left = 0x4B;  // keypad 4
inline constexpr std::uint8_t keypad5 = 0x4C;
inline constexpr std::uint8_t right = 0x4D;  // keypad 6
inline constexpr std::uint8_t keypadPlus = 0x4E;
inline constexpr std::uint8_t end = 0x4F;       // keypad 1
inline constexpr std::uint8_t down = 0x50;      // keypad 2
inline constexpr std::uint8_t pageDown = 0x51;  // keypad 3
inline constexpr std::uint8_t insert = 0x52;    // keypad 0
inline constexpr std::uint8_t del = 0x53;       // keypad period

inline constexpr std::uint8_t f11 = 0x57;
inline constexpr std::uint8_t f12 = 0x58;

inline constexpr std::uint8_t leftWindows = 0x5B;  // extended only
inline constexpr std::uint8_t rightWindows = 0x5C;
inline constexpr std::uint8_t menu = 0x5D;

}  // namespace morv::platform::scan

namespace morv::platform {

// A key as a PC keyboard sends it: the scan code and whether the 0xE0
// prefix comes first.
struct PcKey {
    std::uint8_t scanCode = 0;
    bool extended = false;
    friend bool operator==(const PcKey&, const PcKey&) = default;
};

namespace keys {
inline constexpr PcKey escape{scan::escape};
inline constexpr PcKey backspace{scan::backspace};
inline constexpr PcKey tab{scan::tab};
inline constexpr PcKey enter{scan::enter};
inline constexpr PcKey leftCtrl{scan::ctrl};
inline constexpr PcKey leftShift{scan::leftShift};
inline constexpr PcKey leftAlt{scan::alt};
inline constexpr PcKey space{scan::space};
inline constexpr PcKey capsLock{scan::capsLock};
inline constexpr PcKey numLock{scan::numLock};
inline constexpr PcKey pauseBreak{scan::scrollLock};  // with Ctrl: Ctrl+Break
constexpr PcKey f(int n) { return PcKey{static_cast<std::uint8_t>(n <= 10 ? scan::f1 + n - 1 : scan::f11 + (n - 11))}; }
// The numeric keypad's cursor keys (Num Lock off).
inline constexpr PcKey keypadUp{scan::up};
inline constexpr PcKey keypadLeft{scan::left};
inline constexpr PcKey keypadRight{scan::right};
inline constexpr PcKey keypadDown{scan::down};
// The separate cursor and editing keys of an extended keyboard.
inline constexpr PcKey up{scan::up, true};
inline constexpr PcKey left{scan::left, true};
inline constexpr PcKey right{scan::right, true};
inline constexpr PcKey down{scan::down, true};
inline constexpr PcKey home{scan::home, true};
inline constexpr PcKey end{scan::end, true};
inline constexpr PcKey pageUp{scan::pageUp, true};
inline constexpr PcKey pageDown{scan::pageDown, true};
inline constexpr PcKey pause{scan::numLock, true};  // 0xE1 0x1D 0x45 on the wire
inline constexpr PcKey insert{scan::insert, true};
inline constexpr PcKey del{scan::del, true};
}  // namespace keys

}  // namespace morv::platform
