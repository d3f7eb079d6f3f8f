// The page's key events in the PC keyboard's terms.
//
// A browser names each key by its place on the keyboard (KeyboardEvent.code,
// "KeyA", "Numpad8", "ArrowUp"), after the USB usages that the SDL host's
// table already turns into PC keys; the character a key types on the user's
// layout comes as KeyboardEvent.key. Kept free of Emscripten so that the
// tables can be checked in the native build.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/host.h"

namespace morv::platform::web {

// The USB usage (HID page 7) of a KeyboardEvent.code; nothing for names a
// PC keyboard has no key for.
std::optional<int> usageOfDomCode(std::string_view code);

// The code names the map knows beyond "KeyA".."KeyZ", "Digit0".."Digit9"
// and "F1".."F12", in the map's order.
std::span<const std::string_view> namedDomCodes();

// What the page saw: one keydown or keyup.
struct DomKey {
    std::string_view code;  // KeyboardEvent.code
    std::string_view key;   // KeyboardEvent.key, UTF-8
    bool down = true;
    bool repeat = false;
    KeyModifiers modifiers;
};

// The key event of a keydown or keyup: the PC key of its code and, for a
// keydown, the Latin-1 character its `key` types (Enter, Tab, Ctrl+letter
// and the keypad's shifted digits as the other hosts type them). A key the
// PC keyboard does not have that still types a Latin-1 character comes as a
// character with scan code 0; anything else gives nothing.
std::optional<KeyEvent> keyEventOfDom(const DomKey& dom);

}  // namespace morv::platform::web
