// Any byte string as an answer line, for two integer fields and for one
// string field: conversion ends, and what it gives fits its field's type.
// Converted values survive a round trip through a line written from them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "devices/error.h"
#include "devices/field_conversion.h"

namespace {

using morv::devices::Conversion;
using morv::devices::convertFields;
using morv::devices::FieldType;

constexpr FieldType twoIntegers[] = {FieldType::integer, FieldType::integer};
constexpr FieldType oneString[] = {FieldType::string};
// Bounds both the accepted line and a converted string: a line of 255 bytes may convert, one of
// 256 must not.
constexpr std::size_t maxLine = 255;

// Reports only the length, as the line may hold bytes of any value, and the abort ends the run at
// the input that broke the promise.
[[noreturn]] void fail(const char* what, std::string_view line) {
    std::fprintf(stderr, "%s for a line of %zu bytes\n", what, line.size());
    std::abort();
}

void check(bool condition, const char* what, std::string_view line) {
    if (!condition)
        fail(what, line);
}

// Checks the result against its outcome before handing it back, so a caller that sees `converted`
// may read the values by type. The list of types must not be empty, since the error case reads its
// first entry.
Conversion checkedConversion(std::string_view line, std::span<const FieldType> types) {
    const Conversion c = convertFields(line, types);
    switch (c.outcome) {
    case Conversion::Outcome::converted:
        // Comes before the loop, which indexes the values by the positions of the types.
        check(c.values.size() == types.size(), "wrong number of values", line);
        check(line.size() <= maxLine, "a line longer than a line converted", line);
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i] == FieldType::integer) {
                check(std::holds_alternative<std::int16_t>(c.values[i]), "integer field without an integer", line);
            } else {
                // Comes before std::get, which would throw on another alternative and lose the
                // message.
                check(std::holds_alternative<std::string>(c.values[i]), "string field without a string", line);
                check(std::get<std::string>(c.values[i]).size() <= maxLine, "string field too long", line);
            }
        }
        break;
    case Conversion::Outcome::rejected:
        check(c.values.empty() && c.errorNumber == 0, "a rejected line carries values or an error", line);
        break;
    case Conversion::Outcome::error:
        check(c.values.empty(), "an error carries values", line);
        check(c.errorNumber == morv::devices::errors::overflow || c.errorNumber == morv::devices::errors::typeMismatch,
              "an error other than Overflow or Type mismatch", line);
        // The first type speaks for the whole list, because the lists used here are all integers
        // or a single string.
        check(types[0] == FieldType::integer, "a string field raised an error", line);
        break;
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    const Conversion integers = checkedConversion(line, twoIntegers);
    if (integers.outcome == Conversion::Outcome::converted) {
        // The longest rewritten line is -32768,-32768 with 13 characters, so the length limit
        // cannot be why it fails.
        const std::string again = std::to_string(std::get<std::int16_t>(integers.values[0])) + "," +
                                  std::to_string(std::get<std::int16_t>(integers.values[1]));
        const Conversion c = checkedConversion(again, twoIntegers);
        check(c.outcome == Conversion::Outcome::converted && c.values == integers.values, "integers changed", line);
    }

    const Conversion text = checkedConversion(line, oneString);
    if (text.outcome == Conversion::Outcome::converted) {
        const std::string& value = std::get<std::string>(text.values[0]);
        // A quote inside the value would end the quoted form early, and the two added quotes count
        // towards the limit: 253 characters still fit, 254 do not.
        if (value.find('"') == std::string::npos && value.size() + 2 <= maxLine) {
            const Conversion c = checkedConversion("\"" + value + "\"", oneString);
            check(c.outcome == Conversion::Outcome::converted && c.values == text.values, "string changed", line);
        }
    }
    return 0;
}
