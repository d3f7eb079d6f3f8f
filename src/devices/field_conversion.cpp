#include "devices/field_conversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/error.h"

namespace morv::devices {

namespace {

// The longest line the line editor delivers; anything longer was not typed.
constexpr std::size_t maxLineLength = 255;

// Exponents beyond this make every non-zero number overflow or round to 0,
// so larger ones are held here instead of growing without end.
constexpr std::int64_t exponentCap = 100000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isTypeCharacter(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An integer read from the line, or the error that reading it raised.
struct IntegerField {
    std::int16_t value = 0;
    int error = 0;
};

IntegerField checkedInteger(std::int64_t value, char typeCharacter) {
    if (typeCharacter == '$')
        return {0, errors::typeMismatch};
    if (value < -32768 || value > 32767)
        return {0, errors::overflow};
    return {static_cast<std::int16_t>(value), 0};
}

class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    bool atEnd() const { return pos_ >= line_.size(); }
    char peek() const { return atEnd() ? '\0' : line_[pos_]; }
    void skipBlanks() { pos_ = blanksFrom(pos_); }
    void advance() { ++pos_; }

    IntegerField readInteger();
    std::string readString();

private:
    std::size_t blanksFrom(std::size_t at) const {
        while (at < line_.size() && line_[at] == ' ') ++at;
        return at;
    }
    char at(std::size_t i) const { return i < line_.size() ? line_[i] : '\0'; }

    IntegerField readDecimal(std::size_t from, bool negative);
    IntegerField readRadixConstant(std::size_t from, bool negative);

    std::string_view line_;
    std::size_t pos_ = 0;
};

IntegerField LineReader::readInteger() {
    std::size_t q = pos_;
    bool negative = false;
    if (at(q) == '+' || at(q) == '-') {
        negative = at(q) == '-';
        q = blanksFrom(q + 1);
    }
    if (at(q) == '&')
        return readRadixConstant(q, negative);
    return readDecimal(q, negative);
}

// Digits with an optional point and fraction, then an optional exponent and
// type character; blanks between any of these characters are skipped. The
// value is kept exactly (digits times a power of ten) and rounded once.
IntegerField LineReader::readDecimal(std::size_t from, bool negative) {
    std::string digits;  // significant digits, leading zeros dropped
    bool anyDigit = false;
    bool seenPoint = false;
    std::int64_t fractionDigits = 0;
    std::size_t consumed = from;  // just past the last character of the number
    std::size_t q = from;
    for (;;) {
        const char c = at(q);
        if (isDigit(c)) {
            anyDigit = true;
            if (!(digits.empty() && c == '0'))
                digits.push_back(c);
            if (seenPoint)
                ++fractionDigits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        consumed = q + 1;
        q = blanksFrom(q + 1);
    }
    if (!anyDigit)
        return {};  // no number stands here: 0, nothing read

    std::int64_t exponent = 0;
    if (const char marker = upper(at(q)); marker == 'E' || marker == 'D') {
        consumed = q + 1;
        q = blanksFrom(q + 1);
        bool negativeExponent = false;
        if (at(q) == '+' || at(q) == '-') {
            negativeExponent = at(q) == '-';
            consumed = q + 1;
            q = blanksFrom(q + 1);
        }
        while (isDigit(at(q))) {
            exponent = std::min(exponent * 10 + (at(q) - '0'), exponentCap);
            consumed = q + 1;
            q = blanksFrom(q + 1);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    char typeCharacter = '\0';
    if (isTypeCharacter(at(q))) {
        typeCharacter = at(q);
        consumed = q + 1;
    }
    pos_ = consumed;

    // value = digits * 10^scale; integerLength digits stand before the point.
    const std::int64_t scale = exponent - fractionDigits;
    const std::int64_t length = static_cast<std::int64_t>(digits.size());
    const std::int64_t integerLength = length + scale;
    std::int64_t magnitude = 0;
    if (!digits.empty() && integerLength > 5) {
        magnitude = 100000;  // at least this much: out of range whatever the sign
    } else if (!digits.empty() && integerLength >= 0) {
        for (std::int64_t i = 0; i < integerLength; ++i) {
            magnitude = magnitude * 10 + (i < length ? digits[static_cast<std::size_t>(i)] - '0' : 0);
        }
        if (integerLength < length) {
            const std::size_t first = static_cast<std::size_t>(integerLength);
            const char firstFraction = digits[first];
            const bool moreAfterHalf = digits.find_first_not_of('0', first + 1) != std::string::npos;
            const bool roundUp = firstFraction > '5' || (firstFraction == '5' && (moreAfterHalf || magnitude % 2 == 1));
            if (roundUp)
                ++magnitude;
        }
    }
    return checkedInteger(negative ? -magnitude : magnitude, typeCharacter);
}

// &H hexadecimal, &O or & octal. Without a type character the constant is a
// 16-bit word, so &HFFFF is -1; with & it is a 32-bit one. Anything wider
// overflows.
IntegerField LineReader::readRadixConstant(std::size_t from, bool negative) {
    std::size_t q = from + 1;
    int radix = 8;
    if (upper(at(q)) == 'H') {
        radix = 16;
        ++q;
    } else if (upper(at(q)) == 'O') {
        ++q;
    }
    std::uint64_t value = 0;
    bool anyDigit = false;
    bool tooWide = false;
    for (;; ++q) {
        const int d = hexDigitValue(at(q));
        if (d < 0 || d >= radix)
            break;
        anyDigit = true;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
        if (value > 0xFFFFFFFFu) {
            tooWide = true;
            value = 0;  // the exact value no longer matters
        }
    }
    if (!anyDigit)
        return {};  // no number stands here: 0, nothing read

    char typeCharacter = '\0';
    if (isTypeCharacter(at(q))) {
        typeCharacter = at(q);
        ++q;
    }
    pos_ = q;
    if (typeCharacter == '$')
        return checkedInteger(0, '$');

    std::int64_t word = 0;
    if (typeCharacter == '&') {
        if (tooWide)
            return {0, errors::overflow};
        word = value > 0x7FFFFFFFu ? static_cast<std::int64_t>(value) - 0x100000000 : static_cast<std::int64_t>(value);
    } else {
        if (tooWide || value > 0xFFFFu)
            return {0, errors::overflow};
        word = value > 0x7FFFu ? static_cast<std::int64_t>(value) - 0x10000 : static_cast<std::int64_t>(value);
    }
    return checkedInteger(negative ? -word : word, typeCharacter);
}

std::string LineReader::readString() {
    if (peek() == '"') {
        const std::size_t start = pos_ + 1;
        const std::size_t close = line_.find('"', start);
        if (close == std::string_view::npos) {
            pos_ = line_.size();
            return std::string(line_.substr(start));
        }
        pos_ = close + 1;
        return std::string(line_.substr(start, close - start));
    }
    const std::size_t start = pos_;
    const std::size_t comma = line_.find(',', start);
    pos_ = comma == std::string_view::npos ? line_.size() : comma;
    std::string_view field = line_.substr(start, pos_ - start);
    const std::size_t last = field.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view{} : field.substr(0, last + 1));
}

}  // namespace

Conversion convertFields(std::string_view line, std::span<const FieldType> fieldTypes) {
    Conversion result;
    if (line.size() > maxLineLength || fieldTypes.empty())
        return result;

    LineReader reader(line);
    std::vector<FieldValue> values;
    values.reserve(fieldTypes.size());
    for (std::size_t i = 0; i < fieldTypes.size(); ++i) {
        reader.skipBlanks();
        if (fieldTypes[i] == FieldType::integer) {
            const IntegerField field = reader.readInteger();
            if (field.error != 0) {
                result.outcome = Conversion::Outcome::error;
                result.errorNumber = field.error;
                return result;
            }
            values.emplace_back(field.value);
        } else {
            values.emplace_back(reader.readString());
        }
        reader.skipBlanks();
        const bool last = i + 1 == fieldTypes.size();
        if (last ? !reader.atEnd() : reader.peek() != ',')
            return result;
        if (!last)
            reader.advance();
    }
    result.outcome = Conversion::Outcome::converted;
    result.values = std::move(values);
    return result;
}

}  // namespace morv::devices
