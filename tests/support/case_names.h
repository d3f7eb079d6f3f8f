// Names for the cases of parameterised tests, so that a case is reported as
// what it checks rather than as an index with a dump of its bytes. A test
// name may hold only letters, digits and '_'.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morv::testing {

// The text spelt with name characters: letters and digits as they are, a
// blank as '_', punctuation as a word ("12,34" is "12Comma34"), any other
// byte as its hex code; the empty text is "Empty".
inline std::string nameOf(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string name;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            name += ch;
            continue;
        }
        switch (c) {
        case ' ': name += '_'; break;
        case ',': name += "Comma"; break;
        case '.': name += "Dot"; break;
        case '-': name += "Minus"; break;
        case '+': name += "Plus"; break;
        case '"': name += "Quote"; break;
        case '$': name += "Dollar"; break;
        case '&': name += "Amp"; break;
        case ';': name += "Semicolon"; break;
        case '/': name += "Slash"; break;
        case '%': name += "Percent"; break;
        case '!': name += "Bang"; break;
        case '#': name += "Hash"; break;
        default:
            name += 'x';
            name += hex[c >> 4];
            name += hex[c & 0xF];
        }
    }
    return name.empty() ? "Empty" : name;
}

// A signed number as a name: -3 is "m3".
inline std::string nameOf(long long number) {
    return number < 0 ? "m" + std::to_string(-number) : std::to_string(number);
}

// Labels and numbers joined: nameOf({"W", 4, "H", 49}) is "W4H49".
struct NamePart {
    NamePart(const char* label) : text(label) {}
    NamePart(std::string label) : text(std::move(label)) {}
    NamePart(long long number) : text(nameOf(number)) {}
    NamePart(int number) : text(nameOf(number)) {}
    NamePart(unsigned number) : text(std::to_string(number)) {}
    std::string text;
};
inline std::string nameOf(std::initializer_list<NamePart> parts) {
    std::string name;
    for (const NamePart& part : parts) {
        name += part.text;
    }
    return name;
}

}  // namespace morv::testing
