#pragma once

#include <optional>
#include <string_view>

namespace trovex {

// What a reader of decimal numbers lets stand around the digits. Leading zeros are digits like
// any other.
struct DecimalRules {
    std::string_view blanksBefore{};  // characters skipped before the number
    std::string_view blanksAfter{};   // and after it
    bool sign = false;                // a '+' or a '-' may come first
};

// The space, tab, line feed, vertical tab, form feed and carriage return.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// A text read whole as a decimal number: its value, or why there is none.
struct DecimalReading {
    enum class Kind {
        Number,
        TooLow,      // a number below what a long long holds
        TooHigh,     // a number above it
        NotDecimal,  // no number at all
    };

    Kind kind = Kind::NotDecimal;
    long long value = 0;  // of a Number

    std::optional<long long> number() const {
        if (kind != Kind::Number) return std::nullopt;
        return value;
    }
};

DecimalReading readDecimal(std::string_view text, const DecimalRules& rules = {});

}  // namespace trovex
