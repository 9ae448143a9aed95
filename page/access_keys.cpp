/*
 * Makes and checks the two secrets that let a browser in. A token is exchanged once through
 * spendToken(); after that admits() looks for the session key in the Cookie header, under the name
 * that sessionCookie() gave it. The mutex guards only the spent flag, as the member functions
 * never change the strings after construction.
 */
#include "page/access_keys.h"

#include "page/random_bytes.h"

#include <cstdio>

namespace trovex::page {
namespace {

constexpr std::size_t kKeyBytes = 32;

// Gives 64 hex digits for the 32 bytes; %02x keeps a leading zero, so byte 10 becomes 0a.
std::string randomKey() {
    std::string text;
    for (const std::uint8_t byte : randomBytes(kKeyBytes)) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool equalInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    // Differences are gathered over the whole length; leaving at the first one would show how much
    // of a guess was right.
    for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

AccessKeys::AccessKeys(std::uint16_t port) : AccessKeys(port, randomKey(), randomKey()) {}

AccessKeys::AccessKeys(std::uint16_t port, std::string token, std::string sessionKey)
    : cookieName_("trovex_session_" + std::to_string(port)),
      token_(std::move(token)),
      sessionKey_(std::move(sessionKey)) {}

bool AccessKeys::spendToken(std::string_view candidate) {
    // Check and marking happen under one lock, so two requests with the same token cannot both
    // succeed. A wrong candidate leaves the token unspent.
    const std::lock_guard lock(mutex_);
    if (spent_ || !equalInConstantTime(candidate, token_)) return false;
    spent_ = true;
    return true;
}

bool AccessKeys::admits(std::string_view cookieHeader) const {
    // Every cookie of the header is looked at, so that where it stands tells nothing either.
    bool admitted = false;
    while (!cookieHeader.empty()) {
        const std::size_t end = cookieHeader.find(';');
        const std::string_view cookie = trimmed(cookieHeader.substr(0, end));
        cookieHeader = end == std::string_view::npos ? std::string_view() : cookieHeader.substr(end + 1);
        const std::size_t equals = cookie.find('=');
        if (equals == std::string_view::npos || cookie.substr(0, equals) != cookieName_) continue;
        if (equalInConstantTime(cookie.substr(equals + 1), sessionKey_)) admitted = true;
    }
    return admitted;
}

std::string AccessKeys::sessionCookie() const {
    return cookieName_ + "=" + sessionKey_ + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace trovex::page
