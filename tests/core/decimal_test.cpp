/*
 * Checks the decimal reader under three sets of rules, from digits only to white space on both
 * sides with a sign. Each case pairs a text with its rules and the expected kind of reading; the
 * value counts only when that kind is Number. The reader has to judge the whole text, so one stray
 * character outweighs an overflow found before it.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <string_view>

namespace trovex {
namespace {

using Kind = DecimalReading::Kind;

// The default rules allow neither blanks nor a sign.
constexpr DecimalRules kStrict{};
// Only the space counts as a blank here, and only before the number, so "\t7" and "7 " are both
// refused.
constexpr DecimalRules kPadded{.blanksBefore = " ", .sign = true};
constexpr DecimalRules kTyped{.blanksBefore = kWhiteSpace, .blanksAfter = kWhiteSpace, .sign = true};

struct DecimalCase {
    std::string_view text;
    DecimalRules rules;
    Kind kind;
    long long value;  // of a Number
};

class ReadDecimal : public testing::TestWithParam<DecimalCase> {};

// A reading of any other kind must give no number at all, so a caller cannot take an overflow for
// a value.
TEST_P(ReadDecimal, ReadsTheWholeText) {
    const DecimalCase& given = GetParam();
    const DecimalReading reading = readDecimal(given.text, given.rules);
    EXPECT_EQ(reading.kind, given.kind);
    if (given.kind == Kind::Number)
        EXPECT_EQ(reading.number(), given.value);
    else
        EXPECT_EQ(reading.number(), std::nullopt);
}

// The lowest long long is written as -9223372036854775807 - 1 because 9223372036854775808 alone
// does not fit the type. The sign must touch the digits: "+7" reads as 7, "+ 7" as no decimal.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDecimal,
    testing::Values(
        // Digits only: leading zeros count, nothing else stands.
        DecimalCase{"0", kStrict, Kind::Number, 0}, DecimalCase{"0010", kStrict, Kind::Number, 10},
        DecimalCase{"65535", kStrict, Kind::Number, 65535}, DecimalCase{"", kStrict, Kind::NotDecimal, 0},
        DecimalCase{" 5", kStrict, Kind::NotDecimal, 0}, DecimalCase{"5 ", kStrict, Kind::NotDecimal, 0},
        DecimalCase{"+5", kStrict, Kind::NotDecimal, 0}, DecimalCase{"-5", kStrict, Kind::NotDecimal, 0},
        DecimalCase{"1a", kStrict, Kind::NotDecimal, 0}, DecimalCase{"0x10", kStrict, Kind::NotDecimal, 0},
        // Beyond a long long: its side, unless a later character makes it no number.
        DecimalCase{"9223372036854775807", kStrict, Kind::Number, 9223372036854775807},
        DecimalCase{"9223372036854775808", kStrict, Kind::TooHigh, 0},
        DecimalCase{"99999999999999999999x", kStrict, Kind::NotDecimal, 0},
        DecimalCase{"-9223372036854775808", kTyped, Kind::Number, -9223372036854775807 - 1},
        DecimalCase{"-9223372036854775809", kTyped, Kind::TooLow, 0},
        // Spaces before, a sign; nothing after, no other blank.
        DecimalCase{"  123", kPadded, Kind::Number, 123}, DecimalCase{" -42", kPadded, Kind::Number, -42},
        DecimalCase{"+7", kPadded, Kind::Number, 7}, DecimalCase{"   ", kPadded, Kind::NotDecimal, 0},
        DecimalCase{" +", kPadded, Kind::NotDecimal, 0}, DecimalCase{"+ 7", kPadded, Kind::NotDecimal, 0},
        DecimalCase{"\t7", kPadded, Kind::NotDecimal, 0}, DecimalCase{"7 ", kPadded, Kind::NotDecimal, 0},
        // White space on both sides.
        DecimalCase{"\t 012 \r\n", kTyped, Kind::Number, 12}, DecimalCase{"-0", kTyped, Kind::Number, 0},
        DecimalCase{"1 2", kTyped, Kind::NotDecimal, 0}, DecimalCase{"+-3", kTyped, Kind::NotDecimal, 0},
        DecimalCase{" - ", kTyped, Kind::NotDecimal, 0}));

}  // namespace
}  // namespace trovex
