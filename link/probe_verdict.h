#pragma once

#include "link/serial_facility.h"

#include <string>

namespace trovex {

// What probing one port for a converter found.
enum class ProbeVerdict {
    ModeNormal,         // a converter answered, switched to mode "Normal"
    OtherMode,          // a converter answered, switched to another mode
    NoAnswer,           // nothing that identifies a converter: none, or an older one that does not answer
    BadPortName,        // a name no port can have; not opened
    CannotOpen,         // the system refused to open it
    CannotSetSpeed,     // it refused the probe's speed
    CannotSetTimeouts,  // the line was set but reads would not return at once; not probed
};

// Opens the named port at the probe's speed, asks a converter to identify itself and closes the
// port again. A port failure while asking counts as no answer.
ProbeVerdict probeConverter(SerialFacility& serial, const std::string& portName);

}  // namespace trovex
