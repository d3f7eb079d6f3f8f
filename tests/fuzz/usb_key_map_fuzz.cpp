// The USB key map with any usage, Ctrl state and layout symbol: a key it
// gives is a PC make code, Ctrl changes only what Pause means, and the
// characters it types are the few a key types by itself.
//
// Input: two bytes of usage (little-endian, signed), a byte of flags (bit 0:
// Ctrl), then four bytes of the layout's symbol (UCS-4, little-endian).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/usb_key_map.h"
#include "support/fuzz/promise.h"

namespace {

using morv::fuzzing::promise;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morv::platform;
    if (size < 3) {
        return 0;
    }
    const auto usage = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    const bool ctrl = (data[2] & 1) != 0;
    std::uint32_t symbol = 0;
    std::memcpy(&symbol, data + 3, std::min<std::size_t>(size - 3, 4));

    const auto key = pcKeyForUsage(usage, ctrl);
    promise(pcKeyForUsage(usage, !ctrl) == key || usage == 72, "Ctrl changes only Pause");
    if (!key) {
        return 0;
    }
    promise(key->scanCode >= 1 && key->scanCode < 0x80, "a make code of scan-code set 1");
    const std::uint8_t typed = characterWithoutText(*key, static_cast<char32_t>(symbol), ctrl);
    if (!ctrl) {
        promise(
            typed == 0 || std::string_view("\x08\x09\x0D\x1B").find(static_cast<char>(typed)) != std::string_view::npos,
            "without Ctrl only Enter, Tab, Backspace and Escape type by themselves");
    } else {
        promise(typed < 32 || typed == 127, "with Ctrl a key types a control character or nothing");
    }
    const std::uint8_t digit = keypadDigitWithShift(*key);
    promise(digit == 0 || std::string_view("0123456789.").find(static_cast<char>(digit)) != std::string_view::npos,
            "a shifted keypad key types a digit or the period");
    (void)typesText(*key);
    return 0;
}
