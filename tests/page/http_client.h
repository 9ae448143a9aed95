/*
 * Two blocking helpers talk to a server on 127.0.0.1. One sends a single request and returns the
 * whole reply; the other opens the event stream and collects its text until a given piece turns up
 * or time runs out. Each call has its own io_context and connection, so calls share no state. The
 * stream does not end by itself, which is why its reads need a deadline.
 */
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trovex::page::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Reply = http::response<http::string_body>;
using Headers = std::vector<std::pair<std::string, std::string>>;

// A plain HTTP/1.1 client to 127.0.0.1, one request a connection: the request goes out as
// written, its Host header too, so that every refusal can be asked for.
inline Reply httpRequest(std::uint16_t port, http::verb method, const std::string& target, const Headers& headers,
                         const std::string& body = {}) {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{method, target, 11};
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // A POST with an empty body still gets a Content-Length of 0; a GET without a body goes out
    // with no length at all.
    if (!body.empty() || method == http::verb::post) request.prepare_payload();
    request.keep_alive(false);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    http::read(stream, buffer, parser);
    return parser.release();
}

// What an event stream sends within `limit`, until the text holds `needle`.
inline std::string readEventsUntil(std::uint16_t port, const Headers& headers, const std::string& needle,
                                   std::chrono::seconds limit = std::chrono::seconds(10)) {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> request{http::verb::get, "/api/events", 11};
    for (const auto& [name, value] : headers) request.set(name, value);
    http::write(stream, request);
    // Raw bytes of the reply, status line and headers included, so a needle may match the headers
    // too.
    std::string received;
    std::array<char, 4096> chunk{};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (received.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Beast applies this timeout to asynchronous operations only, hence an async read that
        // run() then waits for.
        stream.expires_at(deadline);
        bool failed = false;
        stream.async_read_some(net::buffer(chunk), [&](beast::error_code error, std::size_t n) {
            received.append(chunk.data(), n);
            failed = static_cast<bool>(error);
        });
        // run() leaves the context stopped once its work is done; without restart() the second
        // pass would return without reading.
        io.restart();
        io.run();
        // A timeout or a closed connection is not reported: the caller gets the text so far and
        // must look for the needle itself.
        if (failed) break;
    }
    return received;
}

}  // namespace trovex::page::test
