#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovex {

// Where a network port leads: `rfc2217://HOST:PORT` (Telnet Com Port Control, the line set by
// the tool) or `tcp://HOST:PORT[?baud=N&rtt=MS]` (bytes as they are, the line set on the
// server). HOST is a name, an IPv4 address or an IPv6 address in brackets.
struct NetworkAddress {
    enum class Protocol { comPortControl, rawTcp };

    Protocol protocol = Protocol::comPortControl;
    std::string host;  // without the brackets of an IPv6 address
    std::uint16_t port = 0;
    // Raw TCP only: the speed the server's line is set to, and the round trip the waits allow for.
    std::uint32_t fixedBaud = 19200;
    int roundTripMs = 0;
};

// A name with a scheme ("letters://") names a network port, a good one or not; any other
// name is a local port's.
bool namesNetworkPort(std::string_view portName);

// Nothing when the name is not one of the two forms: an unknown scheme, no host, a port
// outside 1-65535, an option raw TCP does not know or a value out of its range.
std::optional<NetworkAddress> parseNetworkAddress(std::string_view portName);

}  // namespace trovex
