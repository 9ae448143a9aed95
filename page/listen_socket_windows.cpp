/*
 * Opens, binds and listens in separate steps, because exclusive use of the address has to be set
 * on the socket before it is bound.
 */
#include "page/listen_socket.h"

#include <winsock2.h>

namespace trovex::page {

using ExclusiveAddressUse = boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;

boost::asio::ip::tcp::acceptor listenAt(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint) {
    boost::asio::ip::tcp::acceptor acceptor(io, endpoint.protocol());
    acceptor.set_option(ExclusiveAddressUse(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor;
}

}  // namespace trovex::page
