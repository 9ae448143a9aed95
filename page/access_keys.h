#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace trovex::page {

// Two strings compared in a time that depends on their lengths only, never on where they differ.
bool equalInConstantTime(std::string_view a, std::string_view b);

// What lets a browser in. The address printed and opened carries a token that lets in once: the
// page it opens gets a session key in a cookie instead (HttpOnly, SameSite=Strict), which every
// request then shows, and the token is spent, so that a copy of the address (a shell's history,
// the list of processes) lets nobody else in. Both come from the system's random source.
class AccessKeys {
public:
    // The cookie's name carries the port: cookies do not tell ports apart, and two pages may run.
    explicit AccessKeys(std::uint16_t port);
    AccessKeys(std::uint16_t port, std::string token, std::string sessionKey);

    const std::string& token() const { return token_; }
    // True once, for the token; a wrong one or a second use is refused.
    bool spendToken(std::string_view candidate);
    // Whether a request's Cookie header holds the session key.
    bool admits(std::string_view cookieHeader) const;
    // The Set-Cookie header's value that hands the session key to the browser.
    std::string sessionCookie() const;

private:
    std::string cookieName_;
    std::string token_;
    std::string sessionKey_;
    std::mutex mutex_;
    bool spent_ = false;
};

}  // namespace trovex::page
