#pragma once

#include "link/serial_facility.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovex {

// One address of a host, as the system's connect takes it.
struct SocketAddress {
    int family = 0;
    std::vector<std::uint8_t> bytes;  // the system's sockaddr
};

// What looking a host up came to: its addresses, or why there are none.
struct HostAddresses {
    std::vector<SocketAddress> addresses;
    std::optional<PortFailure> failure;
};

// Looks a host name up, for as long as the system's resolver takes. It may go on running after
// the caller has stopped waiting for it, so it holds what it needs by value.
using NameLookup = std::function<HostAddresses(const std::string& host, std::uint16_t port)>;

// The system's lookup: getaddrinfo, which may ask a name server.
HostAddresses systemNameLookup(const std::string& host, std::uint16_t port);
// `host` read as an IPv4 or IPv6 address, asking nobody; nothing when it is not one.
std::optional<HostAddresses> numericHostAddresses(const std::string& host, std::uint16_t port);

// The addresses of `host`. An address is read at once; a name is looked up on a thread of its own,
// as a stalled name server holds getaddrinfo for its own timeouts. Nothing when `deadline` passes
// first: the lookup then ends unseen.
std::optional<HostAddresses> lookUpHost(const std::string& host, std::uint16_t port,
                                        std::chrono::steady_clock::time_point deadline, const NameLookup& lookup);

}  // namespace trovex
