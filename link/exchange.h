#pragma once

#include "core/bytes.h"
#include "link/operation_context.h"
#include "link/serial_facility.h"

namespace trovex {

// What a request exchange came to.
struct ExchangeResult {
    enum class Status {
        Answered,    // `reply` holds what came; empty when nothing usable did
        TimedOut,    // the last attempt got no reply end byte in time
        PortFailed,  // the port failed on the way, or had before; nothing more is sent on it
    };

    Status status = Status::Answered;
    // The reply payload; on a failed port, what the last finished attempt got.
    Bytes reply;

    bool timedOut() const { return status == Status::TimedOut; }
    bool portFailed() const { return status == Status::PortFailed; }
};

// Sends the payload framed in the bus's link mode over `port` (opened in that mode) and
// gives the reply. Up to three attempts, each waiting at most `waitMs` for the reply's end
// byte; a reply longer than 4 bytes ends them. Any failure on the way is absorbed: a
// SerialError from writing, waiting or reading, or any other std::exception from framing or
// unframing (running out of memory, say) adds the exchangeFailed line to the log view and gives the
// last finished attempt's result. A SerialError also fails the port for the operation
// (port_failure.h); on a failed port nothing is sent.
ExchangeResult exchange(OperationContext& ctx, SerialPort& port, const Bytes& payload, int waitMs);

}  // namespace trovex
