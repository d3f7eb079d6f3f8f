// Field conversion of a line input: a typed line into integer and string
// fields, as the prompt's answer rules give.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morv::devices {

enum class FieldType { integer, string };

using FieldValue = std::variant<std::int16_t, std::string>;

struct Conversion {
    enum class Outcome { converted, rejected, error };
    Outcome outcome = Outcome::rejected;
    std::vector<FieldValue> values;  // filled only when converted
    int errorNumber = 0;             // 6 Overflow or 13 Type mismatch, with Outcome::error
};

Conversion convertFields(std::string_view line, std::span<const FieldType> fieldTypes);

}  // namespace morv::devices
