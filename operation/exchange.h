#pragma once

#include "core/bytes.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"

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

// The request exchange as operations make it (link/frame_exchange.h) over `port`, opened in the
// bus's link mode. A failing port adds the exchangeFailed line to the log view, fails the port for
// the operation (port_failure.h) and gives the last finished attempt's reply; on a failed port
// nothing is sent.
ExchangeResult exchange(OperationContext& ctx, SerialPort& port, const Bytes& payload, int waitMs);

}  // namespace trovex
