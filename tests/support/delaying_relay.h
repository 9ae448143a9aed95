/*
 * Slows a TCP link by queueing what each side sends and passing it on once its time has come. The
 * constructor listens before it starts the thread, so a client can connect to `port()` as soon as
 * the object exists. From then on that one thread does all the socket work: it accepts a client,
 * connects to the server for it and moves pieces through one queue per way. The connections
 * therefore need no lock; only `stop_` is written from outside while the thread runs.
 */
#pragma once

#include "core/bytes.h"
#include "core/unique_fd.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <thread>
#include <vector>

namespace trovex::test {

// A TCP relay on 127.0.0.1 in front of a server on 127.0.0.1: every piece it receives, either
// way, goes on `delay` later, as over a slow network. A side's closing follows its last piece.
class DelayingRelay {
public:
    DelayingRelay(std::uint16_t serverPort, std::chrono::milliseconds delay)
        : serverPort_(serverPort), delay_(delay), listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_.get(), 4);
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        // Binding to port 0 let the system choose a free port, read back here. The thread starts
        // last, when the members it uses are set.
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~DelayingRelay() {
        // The thread polls for 20 ms at most, so it soon sees the flag; pieces still queued are
        // dropped.
        stop_ = true;
        thread_.join();
    }
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    std::uint16_t port() const { return port_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Piece {
        Clock::time_point due;
        Bytes bytes;  // none: the sending side has closed
    };
    struct Direction {
        int from = -1;
        int to = -1;
        bool closed = false;
        std::deque<Piece> pieces;
    };
    struct Connection {
        UniqueFd client;
        UniqueFd server;
        Direction up;
        Direction down;
        bool ended() const { return up.closed && down.closed && up.pieces.empty() && down.pieces.empty(); }
    };

    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    void accept() {
        UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        UniqueFd server(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = loopback(serverPort_);
        if (!client.valid() ||
            ::connect(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        connections_.emplace_back();
        Connection& connection = connections_.back();
        connection.client = std::move(client);
        connection.server = std::move(server);
        connection.up.from = connection.down.to = connection.client.get();
        connection.down.from = connection.up.to = connection.server.get();
    }

    void receive(Direction& direction) {
        Bytes chunk(4096);
        const ssize_t got = ::recv(direction.from, chunk.data(), chunk.size(), 0);
        chunk.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        // The end of the stream and an error both leave an empty chunk, queued as the closing
        // mark. `closed` also takes the socket out of the poll, which would otherwise report the
        // end every round.
        if (chunk.empty()) direction.closed = true;
        direction.pieces.push_back({Clock::now() + delay_, std::move(chunk)});
    }

    static void passOnDue(Direction& direction) {
        // The same delay for every piece keeps the queue in due order, so the front is enough to
        // look at. With a delay of 50 ms, bytes received at 0 and a closing at 10 go on at 50 and
        // 60.
        while (!direction.pieces.empty() && direction.pieces.front().due <= Clock::now()) {
            const Bytes& bytes = direction.pieces.front().bytes;
            // Shuts this way only; the other can still carry an answer.
            if (bytes.empty())
                ::shutdown(direction.to, SHUT_WR);
            else
                (void)::send(direction.to, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            direction.pieces.pop_front();
        }
    }

    void run() {
        while (!stop_) {
            std::vector<pollfd> watched{{listener_.get(), POLLIN, 0}};
            std::vector<Direction*> directions;
            Clock::time_point next = Clock::now() + std::chrono::milliseconds(20);
            for (Connection& connection : connections_) {
                for (Direction* direction : {&connection.up, &connection.down}) {
                    if (!direction->pieces.empty()) next = std::min(next, direction->pieces.front().due);
                    if (direction->closed) continue;
                    watched.push_back({direction->from, POLLIN, 0});
                    directions.push_back(direction);
                }
            }
            // Rounded up so that poll does not wake early: 3.2 ms left waits 4. An overdue piece
            // gives a negative value, which poll would take as no limit, hence the floor of 0.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            ::poll(watched.data(), watched.size(), static_cast<int>(std::max<decltype(wait)>(wait, 0)));
            if (watched[0].revents & POLLIN) accept();
            // The listener is `watched[0]`, so direction i is at i + 1.
            for (std::size_t i = 0; i < directions.size(); ++i)
                if (watched[i + 1].revents != 0) receive(*directions[i]);
            for (Connection& connection : connections_) {
                passOnDue(connection.up);
                passOnDue(connection.down);
            }
            // Done last, as `directions` points into these connections until here.
            connections_.remove_if([](const Connection& connection) { return connection.ended(); });
        }
    }

    std::uint16_t serverPort_;
    std::chrono::milliseconds delay_;
    UniqueFd listener_;
    std::uint16_t port_ = 0;
    std::list<Connection> connections_;  // a list: the directions watched point into it
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace trovex::test
