/*
 * Turns each Latin-1 byte into one or two bytes of UTF-8.
 */
#include "spritefile/latin1.h"

namespace morv::spritefile {

std::string latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8.push_back(c);
        } else {
            // Codes stay below 0x100, so two bytes suffice: 0xE9 becomes 0xC3 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace morv::spritefile
