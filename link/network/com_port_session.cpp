#include "link/network/com_port_session.h"

#include "link/network/bounded_input.h"
#include "link/network/telnet_codes.h"

#include <utility>

namespace trovex {

using namespace telnet;

Bytes ComPortSession::opening() {
    return {kIac, kWill, kOptionBinary, kIac, kDo, kOptionBinary, kIac, kWill, kOptionComPort};
}

Bytes ComPortSession::command(std::uint8_t command, const Bytes& value) {
    Bytes bytes{kIac, kSubnegotiationBegin, kOptionComPort, command};
    const Bytes body = escaped(value);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), {kIac, kSubnegotiationEnd});
    return bytes;
}

Bytes ComPortSession::escaped(const Bytes& data) {
    Bytes wire;
    wire.reserve(data.size() + data.size() / 16);
    for (const std::uint8_t byte : data) {
        wire.push_back(byte);
        if (byte == kIac) wire.push_back(kIac);
    }
    return wire;
}

bool ComPortSession::receive(const std::uint8_t* bytes, std::size_t count) {
    return parser_.feed(bytes, count) && repliesSent_ <= kMostReplies;
}

Bytes ComPortSession::takeReplies() { return std::exchange(replies_, {}); }

ComPortSession::Negotiation ComPortSession::negotiation() const {
    if (refused_) return Negotiation::refused;
    return binaryToServer_ && binaryFromServer_ && comPortAccepted_ ? Negotiation::agreed : Negotiation::pending;
}

std::optional<ComPortSession::Answer> ComPortSession::takeAnswer(std::uint8_t command) {
    if (command >= answers_.size()) return std::nullopt;
    return std::exchange(answers_[command], std::nullopt);
}

void ComPortSession::data(const std::uint8_t* bytes, std::size_t count) {
    appendWithin(input_, inputLimit_, bytes, count);
}

// The tool offered its options at the start, so an agreement needs no reply; what it did not
// offer is refused, and what it did offer is turned off only with the server.
void ComPortSession::negotiation(std::uint8_t verb, std::uint8_t option) {
    switch (verb) {
        case kDo:
            if (option == kOptionBinary)
                binaryToServer_ = true;
            else if (option == kOptionComPort)
                comPortAccepted_ = true;
            else
                reply(kWont, option);
            break;
        case kWill:
            if (option == kOptionBinary)
                binaryFromServer_ = true;
            else
                reply(kDont, option);
            break;
        case kDont:
            if (option == kOptionBinary) turnOff(binaryToServer_, kWont, option);
            if (option == kOptionComPort) turnOff(comPortAccepted_, kWont, option);
            break;
        case kWont:
            if (option == kOptionBinary) turnOff(binaryFromServer_, kDont, option);
            break;
        default:
            break;
    }
}

// An option the tool needs, refused or turned off: confirmed when it was on, and the session
// can no longer control the port.
void ComPortSession::turnOff(bool& enabled, std::uint8_t verb, std::uint8_t option) {
    if (enabled) reply(verb, option);
    enabled = false;
    refused_ = true;
}

void ComPortSession::reply(std::uint8_t verb, std::uint8_t option) {
    if (++repliesSent_ > kMostReplies) return;
    replies_.insert(replies_.end(), {kIac, verb, option});
}

// Answers to the tool's commands are kept; the server's notifications (line and modem state,
// flow control) and other options' subnegotiations are read and dropped.
void ComPortSession::subnegotiation(std::uint8_t option, const Bytes& body) {
    if (option != kOptionComPort || body.empty() || body.front() < com_port::kServerReply) return;
    const std::size_t command = body.front() - com_port::kServerReply;
    if (command >= answers_.size()) return;
    answers_[command] = Answer{Bytes(body.begin() + 1, body.end()), input_.size()};
}

}  // namespace trovex
