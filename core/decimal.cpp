/*
 * Trims the allowed blanks, takes a sign if the rules let one stand, then adds up the digits in
 * one pass, with a sum too large noted rather than ending the pass.
 */
#include "core/decimal.h"

#include <limits>

namespace trovex {

DecimalReading readDecimal(std::string_view text, const DecimalRules& rules) {
    using Kind = DecimalReading::Kind;
    const std::size_t first = text.find_first_not_of(rules.blanksBefore);
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    const std::size_t last = text.find_last_not_of(rules.blanksAfter);
    // From here the text has at least one character, which the call of front() below relies on.
    if (last == std::string_view::npos) return {};
    text = text.substr(0, last + 1);

    bool negative = false;
    if (rules.sign && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return {};

    // The magnitude is counted unsigned, as the lowest long long has one more than the highest.
    const unsigned long long limit =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + (negative ? 1 : 0);
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (const char c : text) {
        if (c < '0' || c > '9') return {};
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so the sum never wraps: at limit 9223372036854775807,
        // magnitude 922337203685477580 takes a 7 but not an 8. The loop runs on after an overflow,
        // since a later letter still makes the text NotDecimal.
        if (magnitude > (limit - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (overflow) return {negative ? Kind::TooLow : Kind::TooHigh, 0};
    return {Kind::Number, negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude)};
}

}  // namespace trovex
