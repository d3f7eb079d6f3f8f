// Keys as a USB keyboard names them (HID usage page 7, which is also how SDL
// numbers its scancodes) turned into the PC keys every host reports, and the
// characters that keys type on their own, without a text event.
//
// Kept free of SDL so the table can be checked without a window.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/us_layout.h"

namespace morv::platform {

// The PC key (scan-code set 1, with the 0xE0 prefix flag) of a USB usage;
// nothing for keys a PC keyboard does not have. Pause is Break only with
// Ctrl held (the PC sends Ctrl+Break as the prefixed Scroll Lock code);
// Pause on its own halts nothing here and reports no key.
std::optional<PcKey> pcKeyForUsage(int usage, bool ctrlHeld);

// Whether a key is one that types text, so that a text event right after
// its key-down is the character of that key-down.
bool typesText(PcKey key);

// The character a key-down types that no text event brings: Enter, Tab,
// Backspace and Escape, and the control characters of Ctrl with a letter or
// a bracket. `layoutSymbol` is the character the key carries on the current
// layout, unshifted (so Ctrl+A follows the layout's A).
std::uint8_t characterWithoutText(PcKey key, char32_t layoutSymbol, bool ctrlHeld);

// The digit or period a keypad key types when Shift is held with Num Lock
// off, as on a PC, where Shift turns the keypad's cursor keys back into
// digits; 0 for every other key. X layouts send no text for it.
std::uint8_t keypadDigitWithShift(PcKey key);

// What a key-down types once that rule is applied: the keypad's digit when
// Shift alone is held with Num Lock off, otherwise `typed`, the character
// the host found for it. Every host's key map ends with this.
std::uint8_t applyKeypadShift(PcKey key, const KeyModifiers& held, std::uint8_t typed);

}  // namespace morv::platform
