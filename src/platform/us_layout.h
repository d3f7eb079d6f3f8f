// What the keys of a US keyboard type by themselves: for the scripts of the
// headless host, and for hosts whose window system reports a key without
// the character it types.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc_keys.h"

namespace morv::platform {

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
