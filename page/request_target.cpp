/*
 * Splits a request target into a decoded path and decoded query parameters. The cuts at ?, & and =
 * come before decoding, so an escaped delimiter stays inside its name or value. One broken part
 * refuses the whole target.
 */
#include "page/request_target.h"

namespace trovex::page {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `text` with its %XX escapes (and, in a query, its + for space) decoded; none when an escape is broken.
std::optional<std::string> decoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie within the text: a lone %4 has size 2, and 0 + 2 >= 2 refuses
            // it.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // For %2F this is 2 * 16 + 15 = 47, a slash.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<RequestTarget> readRequestTarget(std::string_view target) {
    if (target.empty() || target.front() != '/') return std::nullopt;
    const std::size_t question = target.find('?');
    RequestTarget result;
    // Without a question mark the count is npos, which takes the whole target.
    std::optional<std::string> path = decoded(target.substr(0, question), false);
    if (!path) return std::nullopt;
    result.path = std::move(*path);
    if (question == std::string_view::npos) return result;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        std::optional<std::string> name = decoded(pair.substr(0, equals), true);
        std::optional<std::string> value =
            decoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        // A repeated name makes emplace report false, so a=1&a=2 is refused rather than one value
        // silently winning.
        if (!name || !value || !result.query.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
    }
    return result;
}

}  // namespace trovex::page
