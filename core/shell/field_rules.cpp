#include "core/shell/field_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace trovex {
namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole number's value, or nothing when it has more digits than fit, with the sign it has.
struct ParsedNumber {
    std::optional<long long> value;
    bool negative;
};

ParsedNumber parseWholeNumber(std::string_view typed) {
    std::string_view number = trimmed(typed);
    const bool negative = number.front() == '-';
    if (number.front() == '+') number.remove_prefix(1);  // from_chars takes a minus only
    long long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) return {std::nullopt, negative};
    return {value, negative};
}

}  // namespace

bool isWholeNumber(std::string_view typed) {
    std::string_view digits = trimmed(typed);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    return !digits.empty() &&
           std::ranges::all_of(digits, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::optional<int> typedFieldValue(std::string_view typed, int minimum, int maximum) {
    if (!isWholeNumber(typed)) return std::nullopt;
    const ParsedNumber number = parseWholeNumber(typed);
    if (!number.value || *number.value < minimum || *number.value > maximum) return std::nullopt;
    return static_cast<int>(*number.value);
}

int committedFieldValue(std::string_view typed, int minimum, int maximum, int lastValue) {
    if (!isWholeNumber(typed)) return lastValue;
    const ParsedNumber number = parseWholeNumber(typed);
    if (!number.value) return number.negative ? minimum : maximum;
    return static_cast<int>(std::clamp<long long>(*number.value, minimum, maximum));
}

}  // namespace trovex
