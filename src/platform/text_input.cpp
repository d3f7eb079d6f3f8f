/*
 * Decodes typed UTF-8 one character at a time and keeps those that fit a single printable Latin-1
 * byte.
 */
#include "platform/text_input.h"

#include <cstdint>

namespace morv::platform {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string latin1FromTypedText(std::string_view utf8) {
    std::string latin1;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0x80) {
            ++i;  // a stray continuation byte or an invalid lead
            continue;
        }
        // A sequence cut off by the end of the text is not whole, and the loop below then reads
        // none of its further bytes.
        bool whole = i + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 +
            // 0x29 = 0xE9.
            whole = isContinuation(next);
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!whole) {
            // Only the lead is skipped, so in 0xC3 0x41 the A is still read as a character.
            ++i;  // resynchronise on the next byte
            continue;
        }
        // A longer form than the character needs is malformed: refuse it.
        constexpr std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // 0xC1 0x81 decodes to 0x41, below the 0x80 where two-byte forms begin, so it does not
        // pass for an A.
        const bool overlong = code < shortest[length];
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        if (code <= 0xFF && !overlong && !control) {
            latin1 += static_cast<char>(code);
        }
        i += length;
    }
    return latin1;
}

}  // namespace morv::platform
