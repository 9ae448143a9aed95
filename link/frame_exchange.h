#pragma once

#include "core/bytes.h"
#include "link/link_mode.h"
#include "link/serial_facility.h"

#include <string>
#include <variant>

namespace trovex {

// A reply came: its payload, empty when the bytes held no valid frame.
struct Answered {
    Bytes reply;
};

// The last attempt got no reply end byte in time.
struct TimedOut {};

// The port failed on the way: which port, why, and the reply of the last finished attempt
// (empty when it timed out or none had finished).
struct PortFailed {
    std::string port;
    PortFailure reason;
    Bytes lastReply;
};

using ExchangeOutcome = std::variant<Answered, TimedOut, PortFailed>;

// Sends the payload framed in `mode` over `port` (opened in that mode) and gives what came of
// it. Up to three attempts, each waiting at most `waitMs` for the reply's end byte; a reply
// longer than 4 bytes ends them. Only a SerialError is caught, and it ends the exchange.
ExchangeOutcome exchangeFrames(SerialPort& port, LinkMode mode, const Bytes& payload, int waitMs);

}  // namespace trovex
