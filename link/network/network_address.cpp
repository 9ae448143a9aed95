/*
 * Takes a port name apart into a NetworkAddress. namesNetworkPort only asks whether the name
 * starts with a scheme; parseNetworkAddress then splits it into scheme, authority and query, and
 * the scheme decides whether a query is allowed. The readers fill one address as they go and may
 * leave it half filled when they fail, so it is returned only after they have succeeded. A host is
 * checked for its characters alone, not looked up.
 */
#include "link/network/network_address.h"

#include "core/decimal.h"

#include <algorithm>
#include <cctype>

namespace trovex {
namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr std::uint32_t kHighestBaud = 4'000'000;
constexpr int kLongestRoundTripMs = 60'000;

bool isSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// A decimal number from `min` to `max`, digits only, at most as many as a 32-bit number has.
std::optional<std::uint32_t> decimalIn(std::string_view text, std::uint32_t min, std::uint32_t max) {
    // The length is bounded first: 4294967295 has 10 digits, and a longer text is refused even if
    // it is only zeros in front of a small number.
    if (text.size() > 10) return std::nullopt;
    const std::optional<long long> value = readDecimal(text).number();
    if (!value || *value < min || *value > max) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

// A host name or IPv4 address: what getaddrinfo will judge, without what would make the name
// something else (a path, user data, a port, a query).
bool plausibleHost(std::string_view host) {
    return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '@' || c == '?' || c == '#' ||
               c == ':' || c == '[' || c == ']';
    });
}

// Hex groups, an embedded IPv4 address, a zone after '%'.
bool plausibleIpv6(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '%';
    });
}

// "HOST:PORT" or "[IPV6]:PORT" into the address.
bool readAuthority(std::string_view authority, NetworkAddress& address) {
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        // For "[::1]:4000", close is 4, the host is "::1" and the port starts at 6. With nothing
        // after the bracket, substr gives an empty view, not an exception, and the missing colon
        // is refused.
        if (close == std::string_view::npos || authority.substr(close + 1, 1) != ":") return false;
        const std::string_view host = authority.substr(1, close - 1);
        if (!plausibleIpv6(host)) return false;
        address.host = host;
        port = authority.substr(close + 2);
    } else {
        // The last colon splits off the port, so a bare "::1:4000" leaves "::1" as its host, whose
        // colons plausibleHost refuses: IPv6 needs the brackets.
        const std::size_t colon = authority.rfind(':');
        if (colon == std::string_view::npos || !plausibleHost(authority.substr(0, colon))) return false;
        address.host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    const std::optional<std::uint32_t> number = decimalIn(port, 1, 65535);
    if (!number) return false;
    address.port = static_cast<std::uint16_t>(*number);
    return true;
}

// "baud=N&rtt=MS", either or both, in any order.
bool readRawOptions(std::string_view query, NetworkAddress& address) {
    while (!query.empty()) {
        // For "baud=9600&rtt=50", end is 9 and "rtt=50" remains; then no '&' is found, end becomes
        // 6 and the query runs empty. Both min calls keep npos and the step past '&' inside the
        // text.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view option = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        const std::size_t equals = option.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view key = option.substr(0, equals);
        const std::string_view value = option.substr(equals + 1);
        if (key == "baud") {
            const auto baud = decimalIn(value, 1, kHighestBaud);
            if (!baud) return false;
            // A repeated key is not refused; the last value stands.
            address.fixedBaud = *baud;
        } else if (key == "rtt") {
            const auto ms = decimalIn(value, 0, kLongestRoundTripMs);
            if (!ms) return false;
            address.roundTripMs = static_cast<int>(*ms);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool namesNetworkPort(std::string_view portName) {
    const std::size_t end = portName.find(kSchemeEnd);
    // end is 0 for "://host", where there is no first character to test below.
    if (end == std::string_view::npos || end == 0) return false;
    const std::string_view scheme = portName.substr(0, end);
    return std::isalpha(static_cast<unsigned char>(scheme.front())) &&
           std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter);
}

std::optional<NetworkAddress> parseNetworkAddress(std::string_view portName) {
    if (!namesNetworkPort(portName)) return std::nullopt;
    const std::size_t schemeEnd = portName.find(kSchemeEnd);
    const std::string_view scheme = portName.substr(0, schemeEnd);
    std::string_view rest = portName.substr(schemeEnd + kSchemeEnd.size());
    const std::size_t queryAt = std::min(rest.find('?'), rest.size());
    const std::string_view authority = rest.substr(0, queryAt);
    const bool hasQuery = queryAt < rest.size();
    const std::string_view query = hasQuery ? rest.substr(queryAt + 1) : std::string_view{};

    NetworkAddress address;
    if (equalsIgnoringCase(scheme, "rfc2217")) {
        // The line and the round trip are the protocol's business: nothing to say about them.
        if (hasQuery) return std::nullopt;
        address.protocol = NetworkAddress::Protocol::comPortControl;
    } else if (equalsIgnoringCase(scheme, "tcp")) {
        address.protocol = NetworkAddress::Protocol::rawTcp;
        // A '?' with nothing after it is refused, while no '?' at all keeps the defaults of
        // NetworkAddress.
        if (hasQuery && (query.empty() || !readRawOptions(query, address))) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!readAuthority(authority, address)) return std::nullopt;
    return address;
}

}  // namespace trovex
