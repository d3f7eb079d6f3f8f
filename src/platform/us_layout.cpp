/*
 * Two strings indexed by scan code hold what each key types plain and with Shift; one function
 * searches them for a character, the other looks a key up in them.
 */
#include "platform/us_layout.h"

#include <array>
#include <string_view>

namespace morv::platform {

namespace {

// Scan codes 0x00..0x39 of the US layout: unshifted and shifted characters.
using namespace std::string_view_literals;
// The sv suffix keeps the zero bytes, which mark keys that type nothing. The literal is split
// after \x1b because the digits that follow would otherwise be read as part of the escape.
constexpr std::string_view plainRow =
    "\0\x1b"
    "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
constexpr std::string_view shiftedRow =
    "\0\x1b"
    "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;

// characterFor checks a scan code against plainRow alone before it indexes either row.
static_assert(plainRow.size() == 0x3A && shiftedRow.size() == 0x3A);

}  // namespace

std::optional<TypedKey> keyForCharacter(char c) {
    // The lowest scan code wins: '*' comes back as Shift with key 9, not as the plain key 0x37.
    for (std::size_t scan = 1; scan < plainRow.size(); ++scan) {
        if (plainRow[scan] == c && c != '\0') {
            return TypedKey{PcKey{static_cast<std::uint8_t>(scan)}, false};
        }
        if (shiftedRow[scan] == c && c != '\0') {
            return TypedKey{PcKey{static_cast<std::uint8_t>(scan)}, true};
        }
    }
    return std::nullopt;
}

std::uint8_t characterFor(PcKey key, bool shift, bool ctrl) {
    if (key.extended || key.scanCode >= plainRow.size()) {
        return 0;
    }
    const char plain = plainRow[key.scanCode];
    // Ctrl works from the unshifted character, so Ctrl+C and Ctrl+Shift+C both give 3.
    if (ctrl) {
        if (plain >= 'a' && plain <= 'z') {
            return static_cast<std::uint8_t>(plain - 'a' + 1);
        }
        switch (plain) {
        case '[': return 27;
        case '\\': return 28;
        case ']': return 29;
        case '\r': return 10;  // Ctrl+Enter
        default: return 0;
        }
    }
    return static_cast<std::uint8_t>(shift ? shiftedRow[key.scanCode] : plain);
}

}  // namespace morv::platform
