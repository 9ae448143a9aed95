#pragma once

#include "core/bytes.h"

#include <cstddef>
#include <cstdint>

namespace trovex {

// What a telnet stream holds besides its commands that carry nothing (NOP, GA and the like).
class TelnetListener {
public:
    virtual ~TelnetListener() = default;
    // A run of data bytes, a doubled 0xFF already made one.
    virtual void data(const std::uint8_t* bytes, std::size_t count) = 0;
    // WILL, WONT, DO or DONT and its option.
    virtual void negotiation(std::uint8_t verb, std::uint8_t option) = 0;
    // The bytes between "SB option" and "SE", a doubled 0xFF made one.
    virtual void subnegotiation(std::uint8_t option, const Bytes& body) = 0;
};

// Reads a telnet stream in whatever pieces it comes: a command may be split anywhere. A
// subnegotiation is held only up to kLongestSubnegotiation bytes; past that the stream is
// broken and the parser reads nothing more of it.
class TelnetParser {
public:
    static constexpr std::size_t kLongestSubnegotiation = 256;

    explicit TelnetParser(TelnetListener& listener) : listener_(listener) {}

    // False once the stream is broken.
    bool feed(const std::uint8_t* bytes, std::size_t count);

private:
    enum class State {
        data,
        command,               // after IAC
        option,                // after IAC and a verb
        subnegotiationOption,  // after IAC SB
        subnegotiation,
        subnegotiationIac,  // after IAC inside a subnegotiation
        broken,
    };

    void command(std::uint8_t byte);
    void subnegotiationByte(std::uint8_t byte);

    TelnetListener& listener_;
    State state_ = State::data;
    std::uint8_t verb_ = 0;
    std::uint8_t option_ = 0;
    Bytes body_;
};

}  // namespace trovex
