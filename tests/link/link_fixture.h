#pragma once

#include "core/shared_state.h"
#include "link/operation_context.h"
#include "sim/virtual_serial.h"
#include "tests/support/recording_window.h"

namespace trovex {

// One operation's world: the recording window, the virtual serial facility and the shared state.
struct LinkFixture {
    RecordingWindow window;
    sim::VirtualSerialFacility serial;
    SharedState state;
    OperationContext ctx{window, serial, state};
};

}  // namespace trovex
