#pragma once

#include <cstdint>
#include <optional>

namespace trovex {

// The line settings as the driver holds them.
struct LineReadback {
    std::uint32_t baud = 0;
    bool eightDataBitsNoParityOneStop = false;
    bool flowControl = false;        // RTS/CTS or XON/XOFF in either direction
    bool raw = false;                // no line editing, echo, signals or output processing
    bool readsReturnAtOnce = false;  // VMIN and VTIME both 0
};

// Raw 8N1 at any baud, without flow control, the receiver on and modem lines ignored.
// Returns 0 or the errno of the failed call.
int setRawLine(int fd, std::uint32_t baud);
// Returns 0 or the errno of the failed call.
int setReadsReturnAtOnce(int fd);
// Nothing when the settings cannot be read (errno tells why).
std::optional<LineReadback> readLine(int fd);

}  // namespace trovex
