#pragma once

#include "core/bytes.h"
#include "link/network/telnet_parser.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace trovex {

// The telnet side of an RFC 2217 connection, without its I/O: it reads the server's stream
// into data, answers to the tool's commands and negotiation, and says what the tool must send
// back. Whatever the server sends, what it keeps stays bounded: the data up to the input's
// limit (more is lost, as on a line whose receiver is full), one answer per command, and at
// most kMostReplies replies to its negotiation within one wait of the tool.
class ComPortSession : private TelnetListener {
public:
    static constexpr int kMostReplies = 64;

    ComPortSession(Bytes& input, std::size_t inputLimit) : input_(input), inputLimit_(inputLimit) {}
    // Its parser reports to it where it stands.
    ComPortSession(const ComPortSession&) = delete;
    ComPortSession& operator=(const ComPortSession&) = delete;

    // The tool's offer: BINARY both ways, and COM-PORT-OPTION.
    static Bytes opening();
    // A COM-PORT-OPTION command with its value.
    static Bytes command(std::uint8_t command, const Bytes& value);
    // Data as it goes on the wire.
    static Bytes escaped(const Bytes& data);

    // Reads a piece of the server's stream. False when the server broke a bound: the tool closes
    // the connection.
    bool receive(const std::uint8_t* bytes, std::size_t count);
    // What the tool owes the server in answer to its negotiation since the last call.
    Bytes takeReplies();
    // The tool starts a wait: the replies count afresh, so a server that re-announces an option
    // now and then is answered for as long as the connection lasts.
    void newWait() { repliesSent_ = 0; }

    enum class Negotiation { pending, agreed, refused };
    Negotiation negotiation() const;

    // The server's answer to a command: the value it set, and how much input had come before it.
    struct Answer {
        Bytes value;
        std::size_t inputBefore = 0;
    };
    // The last answer to `command` not yet taken.
    std::optional<Answer> takeAnswer(std::uint8_t command);

private:
    void data(const std::uint8_t* bytes, std::size_t count) override;
    void negotiation(std::uint8_t verb, std::uint8_t option) override;
    void subnegotiation(std::uint8_t option, const Bytes& body) override;
    void turnOff(bool& enabled, std::uint8_t verb, std::uint8_t option);
    void reply(std::uint8_t verb, std::uint8_t option);

    Bytes& input_;
    const std::size_t inputLimit_;
    TelnetParser parser_{*this};
    bool binaryToServer_ = false;    // the server said DO BINARY
    bool binaryFromServer_ = false;  // the server said WILL BINARY
    bool comPortAccepted_ = false;   // the server said DO COM-PORT-OPTION
    bool refused_ = false;           // it refused one of them, or later turned it off
    int repliesSent_ = 0;            // in this wait; one more than allowed breaks the bound
    Bytes replies_;
    std::array<std::optional<Answer>, 16> answers_;  // by command number
};

}  // namespace trovex
