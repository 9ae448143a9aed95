#pragma once

#include "link/serial_facility.h"

#include <memory>
#include <string>
#include <variant>

namespace trovex {

// The call that refused a port on its way to being usable, in the order they are made.
enum class OpenStep {
    Open,                  // opening it for sole use
    SetLine,               // its speed, 8N1 and event byte
    SetReadsReturnAtOnce,  // its read timeouts
};

// A port the system refused: at which step and why.
struct PortRefused {
    OpenStep step = OpenStep::Open;
    PortFailure reason;
};

// The open port, or why not.
using PortOpening = std::variant<std::unique_ptr<SerialPort>, PortRefused>;

// Opens the named port, sets its line and makes its reads return at once. A port refused on the
// way is closed again before this returns.
PortOpening openPort(SerialFacility& serial, const std::string& portName, const LineSettings& line);

}  // namespace trovex
