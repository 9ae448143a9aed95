#pragma once

#include "core/bytes.h"
#include "link/operation_context.h"
#include "link/serial_facility.h"

namespace trovex {

// True for the timeout marker, the result of an exchange whose last attempt got no reply
// end byte in time. A one-byte reply 0x5A looks the same.
bool isTimeoutMarker(const Bytes& result);

// Sends the payload framed in the current link mode over `port` (opened in that
// mode) and returns the reply payload, the timeout marker, or empty when nothing
// usable came. Up to three attempts, each waiting at most `waitMs` for the
// reply's end byte; a reply longer than 4 bytes ends them. Any failure on the
// way is absorbed: a SerialError from writing, waiting or reading, or any other
// std::exception from framing or unframing (running out of memory, say) adds
// the IDS_2 line to the log view and gives the last finished attempt's result.
// A SerialError also fails the port for the operation (port_failure.h); on a
// failed port nothing is sent and the result is empty.
Bytes ExPack(OperationContext& ctx, SerialPort& port, const Bytes& payload, int waitMs);

}  // namespace trovex
