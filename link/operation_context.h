#pragma once

#include "core/shared_state.h"
#include "core/window.h"
#include "link/serial_facility.h"

namespace trovex {

// What every operation works with: the window, the serial ports and the shared state.
struct OperationContext {
    Window& window;
    SerialFacility& serial;
    SharedState& state;
    // Set once the port has failed (see port_failure.h); the operation then sends nothing more.
    bool portFailed = false;
};

}  // namespace trovex
