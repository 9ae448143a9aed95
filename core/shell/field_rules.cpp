/*
 * Applies one set of typing rules to a number field, both while it is edited and once it is
 * committed.
 */
#include "core/shell/field_rules.h"

#include "core/decimal.h"

#include <algorithm>

namespace trovex {
namespace {

constexpr DecimalRules kTypedNumber{.blanksBefore = kWhiteSpace, .blanksAfter = kWhiteSpace, .sign = true};

}  // namespace

bool isWholeNumber(std::string_view typed) {
    // Numbers too large for a long long pass as well, as committedFieldValue can still bring them
    // to a bound.
    return readDecimal(typed, kTypedNumber).kind != DecimalReading::Kind::NotDecimal;
}

std::optional<int> typedFieldValue(std::string_view typed, int minimum, int maximum) {
    const std::optional<long long> value = readDecimal(typed, kTypedNumber).number();
    if (!value || *value < minimum || *value > maximum) return std::nullopt;
    return static_cast<int>(*value);
}

int committedFieldValue(std::string_view typed, int minimum, int maximum, int lastValue) {
    const DecimalReading number = readDecimal(typed, kTypedNumber);
    switch (number.kind) {
        case DecimalReading::Kind::Number:
            // Clamped as a long long before the cast, so the value fits an int; minimum must not
            // exceed maximum.
            return static_cast<int>(std::clamp<long long>(number.value, minimum, maximum));
        case DecimalReading::Kind::TooLow:
            return minimum;
        case DecimalReading::Kind::TooHigh:
            return maximum;
        case DecimalReading::Kind::NotDecimal:
            return lastValue;
    }
    return lastValue;
}

}  // namespace trovex
