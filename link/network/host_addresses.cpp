// getaddrinfo is the same call on both systems; only its headers differ. On Windows, Winsock
// must have been started.
#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "link/network/connection_failure.h"
#include "link/network/host_lookup.h"

#include <memory>

namespace trovex {
namespace {

struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

// `flags` decides whether a name server may be asked: 0 lets the resolver do so, AI_NUMERICHOST
// makes anything but a literal address fail at once.
HostAddresses addressesOf(const std::string& host, std::uint16_t port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list one address several times, once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV | flags;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found))
        return {{}, resolveFailure(error)};
    // Made only after the error check, as a failed call leaves no list to free.
    const std::unique_ptr<addrinfo, AddressListFree> list(found);
    HostAddresses addresses;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(address->ai_addr);
        // The sockaddr is copied because the list is freed when this function returns; it already
        // holds the port.
        addresses.addresses.push_back({address->ai_family, {bytes, bytes + address->ai_addrlen}});
    }
    return addresses;
}

}  // namespace

HostAddresses systemNameLookup(const std::string& host, std::uint16_t port) { return addressesOf(host, port, 0); }

std::optional<HostAddresses> numericHostAddresses(const std::string& host, std::uint16_t port) {
    HostAddresses addresses = addressesOf(host, port, AI_NUMERICHOST);
    // Any failure counts as "not an address", so lookUpHost goes on to look the text up as a name.
    if (addresses.failure) return std::nullopt;
    return addresses;
}

}  // namespace trovex
