#include "platform/text_input.h"

#include <gtest/gtest.h>

namespace morv::platform {
namespace {

struct TextCase {
    std::string_view utf8;
    std::string_view latin1;
};

TEST(TypedText, KeepsLatin1AndDropsTheRest) {
    const TextCase cases[] = {
        {"a", "a"},
        {"Hello, 1!", "Hello, 1!"},
        {"\xC3\xA9", "\xE9"},  // é
        {"\xC3\xBF", "\xFF"},  // ÿ, the last Latin-1 character
        {"\xC2\xA0", "\xA0"},  // no-break space
        {"\xE2\x82\xAC", ""},  // the euro sign is not Latin-1
        {"a\xC3\xA9\xE2\x82\xAC"
         "b",
         "a\xE9"
         "b"},                     // dropping keeps the order of the rest
        {"\xF0\x9F\x98\x80", ""},  // beyond the basic plane
        {"\xFF"
         "a",
         "a"},  // invalid lead byte
        {"\x80"
         "a",
         "a"},         // stray continuation byte
        {"\xC3", ""},  // cut short
        {"\xC3"
         "a",
         "a"},                     // cut short, then a character
        {"\xC1\x81", ""},          // overlong 'A'
        {"\xE0\x81\x81", ""},      // overlong 'A' in three bytes
        {"\x01\x1B\x7F", ""},      // control characters come from their keys
        {"\xC2\x80\xC2\x9F", ""},  // the C1 controls
        {"", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(latin1FromTypedText(c.utf8), c.latin1) << testing::PrintToString(std::string(c.utf8));
    }
}

TEST(TypedText, EveryPrintableLatin1CharacterRoundTrips) {
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code >= 0x7F && code < 0xA0)
            continue;
        std::string utf8;
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        EXPECT_EQ(latin1FromTypedText(utf8), std::string(1, static_cast<char>(code))) << "code " << code;
    }
}

}  // namespace
}  // namespace morv::platform
