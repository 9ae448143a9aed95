/*
 * Splits a telnet stream into data runs, negotiations and subnegotiations, and hands each to the
 * listener as it completes. The state, verb, option and body live in members, so a feed may end in
 * the middle of a command and the next one resumes there. Once broken, the parser stays so.
 */
#include "link/network/telnet_parser.h"

#include "link/network/telnet_codes.h"

namespace trovex {

using namespace telnet;

bool TelnetParser::feed(const std::uint8_t* bytes, std::size_t count) {
    std::size_t at = 0;
    while (at < count && state_ != State::broken) {
        if (state_ == State::data) {
            // Data goes on in runs up to the next IAC.
            std::size_t end = at;
            while (end < count && bytes[end] != kIac) ++end;
            if (end > at) listener_.data(bytes + at, end - at);
            if (end < count) state_ = State::command;
            // Skips the IAC: for 41 FF, one data byte is reported and at becomes 2. With no IAC,
            // at passes count and the loop ends.
            at = end + 1;
            continue;
        }
        const std::uint8_t byte = bytes[at++];
        switch (state_) {
            case State::command:
                command(byte);
                break;
            case State::option:
                state_ = State::data;
                listener_.negotiation(verb_, byte);
                break;
            case State::subnegotiationOption:
                option_ = byte;
                body_.clear();
                state_ = State::subnegotiation;
                break;
            case State::subnegotiation:
                if (byte == kIac)
                    state_ = State::subnegotiationIac;
                else
                    subnegotiationByte(byte);
                break;
            case State::subnegotiationIac:
                if (byte == kIac) {
                    // Set before the byte is stored, since storing it may set broken, which must
                    // last.
                    state_ = State::subnegotiation;
                    subnegotiationByte(byte);
                    break;
                }
                // SE ends it; any other command ends it too, and is read as the command it is.
                state_ = State::data;
                listener_.subnegotiation(option_, body_);
                // After IAC SB 44, an IAC DO 0 reports the body, then reads DO with option 0.
                if (byte != kSubnegotiationEnd) command(byte);
                break;
            case State::data:
            case State::broken:
                break;
        }
    }
    return state_ != State::broken;
}

void TelnetParser::command(std::uint8_t byte) {
    // Commands without an option, such as NOP, leave it so and are dropped.
    state_ = State::data;
    if (byte == kIac) {
        listener_.data(&byte, 1);
    } else if (byte == kWill || byte == kWont || byte == kDo || byte == kDont) {
        verb_ = byte;
        state_ = State::option;
    } else if (byte == kSubnegotiationBegin) {
        state_ = State::subnegotiationOption;
    }
}

void TelnetParser::subnegotiationByte(std::uint8_t byte) {
    // The 256th byte still fits; the 257th breaks the stream and the body goes unreported.
    if (body_.size() == kLongestSubnegotiation) {
        state_ = State::broken;
        body_.clear();
        return;
    }
    body_.push_back(byte);
}

}  // namespace trovex
