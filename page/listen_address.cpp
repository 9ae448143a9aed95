/*
 * Splits the text at its last colon and accepts it only with a port from 1 to 65535 and a loopback
 * address in the notation a URL needs.
 */
#include "page/listen_address.h"

#include "core/decimal.h"

#include <boost/asio/ip/address.hpp>

namespace trovex::page {

std::variant<ListenAddress, std::string> readListenAddress(std::string_view text) {
    const std::string named(text);
    // The last colon is the one before the port, since an IPv6 address has its own: [::1]:8080
    // gives [::1] and 8080.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return named + " is not ADDRESS:PORT";
    std::string_view host = text.substr(0, colon);
    const std::optional<long long> port = readDecimal(text.substr(colon + 1)).number();
    if (!port || *port < 1 || *port > 65535) return named + ": the port is not a number from 1 to 65535";
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    const std::string_view bare = bracketed ? host.substr(1, host.size() - 2) : host;
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(std::string(bare), error);
    if (error || address.is_v6() != bracketed) return named + " is not an IPv4 address or an IPv6 address in brackets";
    if (!address.is_loopback())
        return named +
               " is not a loopback address: the page is served on this computer only (reach it "
               "from another through an SSH tunnel)";
    // The host keeps its brackets, as authority() and origin() build on it.
    return ListenAddress{std::string(host), static_cast<std::uint16_t>(*port)};
}

}  // namespace trovex::page
