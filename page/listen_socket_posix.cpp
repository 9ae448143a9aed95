/*
 * Opens, binds and listens in separate steps, because address reuse has to be set before the bind
 * to count.
 */
#include "page/listen_socket.h"

namespace trovex::page {

boost::asio::ip::tcp::acceptor listenAt(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint) {
    boost::asio::ip::tcp::acceptor acceptor(io, endpoint.protocol());
    acceptor.set_option(boost::asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor;
}

}  // namespace trovex::page
