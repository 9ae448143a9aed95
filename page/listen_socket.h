#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace trovex::page {

// The page's listening socket at `endpoint`, which no other program can take over: Windows lets a
// second socket share an address given SO_REUSEADDR, so there it holds the address exclusively;
// elsewhere SO_REUSEADDR only lets a restart take the port back at once. Throws
// boost::system::system_error when the address cannot be had.
boost::asio::ip::tcp::acceptor listenAt(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint);

}  // namespace trovex::page
