#pragma once

#include "core/bytes.h"
#include "link/network/telnet_codes.h"
#include "link/network/telnet_parser.h"
#include "link/wire_trace.h"
#include "tests/network/loopback_sockets.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace trovex::test {

// A server on the other end of a socket pair, on a thread of its own: it greets much as ser2net
// does, answers each COM-PORT-OPTION command as its behaviour says, and hands the data the tool
// writes to its behaviour too. What the tool sent is kept for the test to look at.
class FakeComPortServer : private TelnetListener {
public:
    struct Behaviour {
        bool telnet = true;  // else a raw server: what comes is data
        Bytes greeting{telnet::kIac, telnet::kWill, 3, telnet::kIac, telnet::kDo, 0,
                       telnet::kIac, telnet::kWill, 0, telnet::kIac, telnet::kDo, telnet::kOptionComPort};
        // The value a command is answered with (its own, by default); nothing: no answer.
        std::function<std::optional<Bytes>(std::uint8_t command, const Bytes& value)> answer =
            [](std::uint8_t, const Bytes& value) { return value; };
        // Bytes sent, as they are, after each piece of data the tool writes.
        std::function<Bytes(const Bytes& data)> onData = [](const Bytes&) { return Bytes{}; };
    };

    explicit FakeComPortServer(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
        SocketPair ends = connectedSocketPair();
        if (!ends.client.valid() || !ends.server.valid()) return;
        client_ = std::move(ends.client);
        server_ = std::move(ends.server);
        sendRaw(behaviour_.greeting);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeComPortServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // The tool's end, for the port to take.
    UniqueSocket takeClientEnd() { return std::move(client_); }

    void sendRaw(const Bytes& bytes) { sendAll(server_, bytes); }
    // The server goes, as one that is killed.
    void hangUp() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        server_.reset();
    }

    // The commands the tool sent, "SB 1: 00 03 E8 00" or "WILL 44".
    std::vector<std::string> commands() const {
        const std::lock_guard lock(mutex_);
        return commands_;
    }
    // Every byte the tool sent, and its data alone.
    Bytes wire() const {
        const std::lock_guard lock(mutex_);
        return wire_;
    }
    Bytes data() const {
        const std::lock_guard lock(mutex_);
        return data_;
    }

private:
    void serve() {
        Bytes chunk(4096);
        while (!stop_) {
            const long got = receiveWithin(server_, chunk.data(), chunk.size(), 5);
            if (got == 0) continue;
            if (got < 0) return;
            Bytes piece;
            {
                const std::lock_guard lock(mutex_);
                wire_.insert(wire_.end(), chunk.begin(), chunk.begin() + got);
                pieceData_.clear();
                if (behaviour_.telnet)
                    parser_.feed(chunk.data(), static_cast<std::size_t>(got));
                else
                    data(chunk.data(), static_cast<std::size_t>(got));
                piece = pieceData_;
            }
            for (const Bytes& answer : std::exchange(answers_, {})) sendRaw(answer);
            if (!piece.empty()) sendRaw(behaviour_.onData(piece));
        }
    }

    void data(const std::uint8_t* bytes, std::size_t count) override {
        data_.insert(data_.end(), bytes, bytes + count);
        pieceData_.insert(pieceData_.end(), bytes, bytes + count);
    }
    void negotiation(std::uint8_t verb, std::uint8_t option) override {
        const char* names[] = {"WILL", "WONT", "DO", "DONT"};
        commands_.push_back(std::string(names[verb - telnet::kWill]) + " " + std::to_string(option));
    }
    void subnegotiation(std::uint8_t option, const Bytes& body) override {
        if (option != telnet::kOptionComPort || body.empty()) return;
        const Bytes value(body.begin() + 1, body.end());
        commands_.push_back("SB " + std::to_string(body.front()) + ":" + (value.empty() ? "" : " " + hexBytes(value)));
        const std::optional<Bytes> answer = behaviour_.answer(body.front(), value);
        if (!answer) return;
        Bytes reply{telnet::kIac, telnet::kSubnegotiationBegin, telnet::kOptionComPort,
                    static_cast<std::uint8_t>(body.front() + 100)};
        for (const std::uint8_t byte : *answer) {
            reply.push_back(byte);
            if (byte == telnet::kIac) reply.push_back(byte);
        }
        reply.insert(reply.end(), {telnet::kIac, telnet::kSubnegotiationEnd});
        answers_.push_back(reply);
    }

    Behaviour behaviour_;
    UniqueSocket client_;
    UniqueSocket server_;
    TelnetParser parser_{*this};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
    Bytes wire_;
    Bytes data_;
    Bytes pieceData_;
    std::vector<Bytes> answers_;
    std::thread thread_;
};

}  // namespace trovex::test
