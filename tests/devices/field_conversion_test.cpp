// Field conversion of an answer line into integer and string fields.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/error.h"
#include "devices/field_conversion.h"
#include "support/case_names.h"

using morv::testing::nameOf;

namespace morv::devices {
namespace {

using Outcome = Conversion::Outcome;

constexpr FieldType twoIntegers[] = {FieldType::integer, FieldType::integer};
constexpr FieldType oneInteger[] = {FieldType::integer};
constexpr FieldType oneString[] = {FieldType::string};
constexpr FieldType stringThenInteger[] = {FieldType::string, FieldType::integer};

// What a line converts to: the values, "rejected", or an error number.
struct Expected {
    // Being empty is what marks a failure, so an expected conversion needs at least one value. An
    // empty string field still counts: text("") holds one value.
    std::vector<FieldValue> values;
    int error = 0;  // with no values: 0 rejected, else the error number
};

Expected values(std::vector<FieldValue> v) { return {std::move(v), 0}; }
Expected rejected() { return {}; }
// The number must not be 0, which would read as rejected.
Expected error(int number) { return {{}, number}; }

// Picks one of three checks from what is expected: values first, then a nonzero error number, and
// rejection when neither is set. On both kinds of failure the values must be empty, so "1,40000"
// may not hand back the 1 that converted before the overflow.
void expectConversion(std::string_view line, std::span<const FieldType> types, const Expected& expected) {
    const Conversion c = convertFields(line, types);
    if (!expected.values.empty()) {
        // ASSERT leaves only this function, not the calling test, and keeps the values from being
        // compared after a wrong outcome.
        ASSERT_EQ(c.outcome, Outcome::converted) << '"' << line << '"';
        EXPECT_EQ(c.values, expected.values) << '"' << line << '"';
    } else if (expected.error != 0) {
        ASSERT_EQ(c.outcome, Outcome::error) << '"' << line << '"';
        EXPECT_EQ(c.errorNumber, expected.error) << '"' << line << '"';
        EXPECT_TRUE(c.values.empty());
    } else {
        EXPECT_EQ(c.outcome, Outcome::rejected) << '"' << line << '"';
        EXPECT_TRUE(c.values.empty());
    }
}

struct LineCase {
    std::string line;
    Expected expected;
};

// gtest finds this operator through the namespace of LineCase and prints the line in a failure
// message, where it would otherwise dump the object's bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << '"' << c.line << '"'; }

Expected pair(std::int16_t a, std::int16_t b) { return values({FieldValue{a}, FieldValue{b}}); }
Expected one(std::int16_t a) { return values({FieldValue{a}}); }
Expected text(std::string s) { return values({FieldValue{std::move(s)}}); }

// Each list of field types has its own empty suite class, so that its table of lines is run
// against that list alone.
class TwoIntegers : public ::testing::TestWithParam<LineCase> {};

TEST_P(TwoIntegers, Convert) { expectConversion(GetParam().line, twoIntegers, GetParam().expected); }

// A field left empty is 0, but a line without a comma is one field and is rejected here. Blanks
// inside a number are dropped, so "12 34" is a single field too. The leftmost bad field decides
// the result: "40000,x" overflows, while "x,40000" is rejected. The last argument names each case
// after its line, and gtest wants those names unique, so a line may be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Answers, TwoIntegers,
    ::testing::Values(LineCase{"12,34", pair(12, 34)}, LineCase{"  12  ,  34  ", pair(12, 34)},
                      LineCase{"12", rejected()}, LineCase{"12,34,5", rejected()}, LineCase{"", rejected()},
                      LineCase{",5", pair(0, 5)}, LineCase{"5,", pair(5, 0)}, LineCase{",", pair(0, 0)},
                      LineCase{"1.5,2.5", pair(2, 2)}, LineCase{"&H10,3", pair(16, 3)}, LineCase{"-5,3", pair(-5, 3)},
                      LineCase{"+5,-0", pair(5, 0)}, LineCase{"1 2,3 4", pair(12, 34)}, LineCase{"12 34", rejected()},
                      LineCase{"abc,1", rejected()}, LineCase{"1,abc", rejected()}, LineCase{"12x,3", rejected()},
                      LineCase{"40000,1", error(errors::overflow)}, LineCase{"1,40000", error(errors::overflow)},
                      LineCase{"7$,1", error(errors::typeMismatch)}, LineCase{"40000,x", error(errors::overflow)},
                      LineCase{"x,40000", rejected()}, LineCase{"\"12\",3", rejected()}, LineCase{"12;3", rejected()}),
    [](const auto& test) { return nameOf(test.param.line); });

// The range is checked after rounding. 32767.4 becomes 32767 and fits, 32767.5 goes to the even
// 32768 and overflows; -32768.5 goes to the even -32768 and fits, -32768.6 becomes -32769 and
// overflows.
class OneInteger : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneInteger, Converts) { expectConversion(GetParam().line, oneInteger, GetParam().expected); }

// The exponent is applied before the rounding: 15E-1 is 1.5 and gives 2, 25e-1 is 2.5 and gives 2
// as well. An exponent with a huge digit count must still end in 0 or an overflow, and a zero
// mantissa stays 0 whatever follows. &HFFFF is -1 as a 16-bit word, but with a trailing & it is
// 65535 and overflows. &H8000 is -32768, so its negation, 32768, is out of range.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OneInteger,
    ::testing::Values(
        // Range and sign.
        LineCase{"32767", one(32767)}, LineCase{"-32768", one(-32768)}, LineCase{"32768", error(errors::overflow)},
        LineCase{"-32769", error(errors::overflow)}, LineCase{"- 7", one(-7)}, LineCase{"-", rejected()},
        LineCase{"+", rejected()}, LineCase{"--5", rejected()}, LineCase{"0000000000000000000000000000012", one(12)},
        LineCase{"99999999999999999999999999999999", error(errors::overflow)},
        // Fractions round to the nearest integer, halves to the even one.
        LineCase{"2.5", one(2)}, LineCase{"3.5", one(4)}, LineCase{"0.5", one(0)}, LineCase{"-2.5", one(-2)},
        LineCase{"-3.5", one(-4)}, LineCase{"2.51", one(3)}, LineCase{"2.5000001", one(3)}, LineCase{"2.4999", one(2)},
        LineCase{".5", one(0)}, LineCase{".6", one(1)}, LineCase{"7.", one(7)}, LineCase{"32767.4", one(32767)},
        LineCase{"32767.5", error(errors::overflow)}, LineCase{"-32768.5", one(-32768)},
        LineCase{"-32768.6", error(errors::overflow)}, LineCase{"0.05", one(0)}, LineCase{".", rejected()},
        LineCase{"1.2.3", rejected()},
        // Exponents with E or D, in either case; blanks inside are skipped.
        LineCase{"1E3", one(1000)}, LineCase{"1e3", one(1000)}, LineCase{"12D2", one(1200)}, LineCase{"2.5d1", one(25)},
        LineCase{"15E-1", one(2)}, LineCase{"25e-1", one(2)}, LineCase{"1E+4", one(10000)},
        LineCase{"1E5", error(errors::overflow)}, LineCase{"1 e 3", one(1000)}, LineCase{"1E", one(1)},
        LineCase{"1E-99999999999", one(0)}, LineCase{"0E99999999999", one(0)},
        LineCase{"1E99999999999", error(errors::overflow)}, LineCase{"3 2 7 6 7", one(32767)},
        // Hexadecimal and octal constants: 16-bit words.
        LineCase{"&HFF", one(255)}, LineCase{"&hff", one(255)}, LineCase{"&H7FFF", one(32767)},
        LineCase{"&H8000", one(-32768)}, LineCase{"&HFFFF", one(-1)}, LineCase{"&H10000", error(errors::overflow)},
        LineCase{"&H000000000000000000001", one(1)}, LineCase{"&HFFFFFFFFFFFF", error(errors::overflow)},
        LineCase{"&O17", one(15)}, LineCase{"&o17", one(15)}, LineCase{"&17", one(15)}, LineCase{"&177777", one(-1)},
        LineCase{"&O200000", error(errors::overflow)}, LineCase{"&18", rejected()}, LineCase{"&H", rejected()},
        LineCase{"&HG", rejected()}, LineCase{"& H1", rejected()}, LineCase{"&H1 0", rejected()},
        LineCase{"-&H10", one(-16)}, LineCase{"-&H8000", error(errors::overflow)},
        // With & the constant is a 32-bit word.
        LineCase{"&HFFFF&", error(errors::overflow)}, LineCase{"&HFFFFFFFF&", one(-1)}, LineCase{"&H7FFF&", one(32767)},
        // Type-declaration characters.
        LineCase{"12%", one(12)}, LineCase{"12&", one(12)}, LineCase{"12!", one(12)}, LineCase{"12#", one(12)},
        LineCase{"1.5%", one(2)}, LineCase{"&H10%", one(16)}, LineCase{"12 %", one(12)},
        LineCase{"12$", error(errors::typeMismatch)}, LineCase{"&H10$", error(errors::typeMismatch)},
        LineCase{"12%%", rejected()}, LineCase{"40000%", error(errors::overflow)}),
    [](const auto& test) { return nameOf(test.param.line); });

class OneString : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneString, Converts) { expectConversion(GetParam().line, oneString, GetParam().expected); }

// Blanks around an answer are dropped, those between quotes are kept. A quote opens a quoted
// string only at the start of the field, so a"b keeps its quote as text. Without a closing quote
// the string runs to the end of the line, trailing blanks included; after a closing quote only
// blanks may follow. An unquoted comma makes a second field, which a single string field rejects.
// Bytes above 0x7F pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Answers, OneString,
                         ::testing::Values(LineCase{"y", text("y")}, LineCase{"   sprite.spr   ", text("sprite.spr")},
                                           LineCase{"two words", text("two words")}, LineCase{"a,b", rejected()},
                                           LineCase{"\"  a, b  \"", text("  a, b  ")},
                                           LineCase{"  \"x,y\"  ", text("x,y")},
                                           LineCase{"\"open, to the end  ", text("open, to the end  ")},
                                           LineCase{"\"a\"b", rejected()}, LineCase{"\"\"", text("")},
                                           LineCase{"", text("")}, LineCase{"     ", text("")},
                                           LineCase{"a\"b", text("a\"b")}, LineCase{",", rejected()},
                                           LineCase{"\xE9t\xE9", text("\xE9t\xE9")}, LineCase{"12$", text("12$")}),
                         [](const auto& test) { return nameOf(test.param.line); });

TEST(MixedFields, AStringFieldEndsAtTheComma) {
    // The blanks around the comma belong to neither field, so the name comes out without them.
    expectConversion(" name , 7 ", stringThenInteger,
                     values({FieldValue{std::string("name")}, FieldValue{std::int16_t{7}}}));
    // Quotes shield the first comma; only the second one separates the fields.
    expectConversion("\"a,b\",7", stringThenInteger,
                     values({FieldValue{std::string("a,b")}, FieldValue{std::int16_t{7}}}));
}

// A string field takes any run of letters, so the length alone decides: 255 characters are
// converted whole, and one more is rejected instead of being cut short.
TEST(LineLength, ALineLongerThanALineCanBeIsRejected) {
    expectConversion(std::string(255, 'a'), oneString, text(std::string(255, 'a')));
    expectConversion(std::string(256, 'a'), oneString, rejected());
}

}  // namespace
}  // namespace morv::devices
