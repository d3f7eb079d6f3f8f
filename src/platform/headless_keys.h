// Named PC keys for scripts of the headless host: scan code, the 0xE0
// prefix, and what the key types (US layout).
#pragma once

#include <cstdint>
#include <optional>

namespace morv::platform {

struct PcKey {
    std::uint8_t scanCode = 0;
    bool extended = false;
};

namespace keys {
inline constexpr PcKey escape{0x01};
inline constexpr PcKey backspace{0x0E};
inline constexpr PcKey tab{0x0F};
inline constexpr PcKey enter{0x1C};
inline constexpr PcKey leftCtrl{0x1D};
inline constexpr PcKey leftShift{0x2A};
inline constexpr PcKey leftAlt{0x38};
inline constexpr PcKey space{0x39};
inline constexpr PcKey capsLock{0x3A};
inline constexpr PcKey numLock{0x45};
inline constexpr PcKey pauseBreak{0x46};  // with Ctrl: Ctrl+Break
constexpr PcKey f(int n) {
    return PcKey{static_cast<std::uint8_t>(n <= 10 ? 0x3A + n : 0x57 + (n - 11))};
}
// The numeric keypad's cursor keys (Num Lock off).
inline constexpr PcKey keypadUp{0x48};
inline constexpr PcKey keypadLeft{0x4B};
inline constexpr PcKey keypadRight{0x4D};
inline constexpr PcKey keypadDown{0x50};
// The separate cursor and editing keys of an extended keyboard.
inline constexpr PcKey up{0x48, true};
inline constexpr PcKey left{0x4B, true};
inline constexpr PcKey right{0x4D, true};
inline constexpr PcKey down{0x50, true};
inline constexpr PcKey home{0x47, true};
inline constexpr PcKey end{0x4F, true};
inline constexpr PcKey pageUp{0x49, true};
inline constexpr PcKey pageDown{0x51, true};
inline constexpr PcKey pause{0x45, true};  // 0xE1 0x1D 0x45 on the wire
inline constexpr PcKey insert{0x52, true};
inline constexpr PcKey del{0x53, true};
}  // namespace keys

// The key and shift state that type an ASCII character on a US keyboard.
struct TypedKey {
    PcKey key;
    bool shift = false;
};
std::optional<TypedKey> keyForCharacter(char c);

// The character a key-down types, as a keyboard would deliver it (Enter 13,
// Ctrl+letter 1..26, ...); 0 for keys that type nothing.
std::uint8_t characterFor(PcKey key, bool shift, bool ctrl);

}  // namespace morv::platform
