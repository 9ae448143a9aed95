#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace trovex::page {

// Where the page is served: a loopback address only, since whoever reaches the page drives the
// buses. Port 0 asks the system for a free one.
struct ListenAddress {
    std::string host = "127.0.0.1";  // as a URL writes it: 127.0.0.1, [::1]
    std::uint16_t port = 0;

    // "127.0.0.1:8080": what a request's Host header must say.
    std::string authority() const { return host + ":" + std::to_string(port); }
    // "http://127.0.0.1:8080": what a request's Origin header must say.
    std::string origin() const { return "http://" + authority(); }
};

// `text` as --listen takes it, "ADDRESS:PORT" with a loopback IPv4 address or [::1], or why not.
std::variant<ListenAddress, std::string> readListenAddress(std::string_view text);

}  // namespace trovex::page
