#pragma once

#include "core/operator.h"
#include "core/stop_request.h"
#include "link/bus_session.h"
#include "link/serial_facility.h"

#include <string>

namespace trovex {

// What every operation works with: the operator, the serial ports, its bus and the stop
// request of its front end.
struct OperationContext {
    OperationContext(Operator& op, SerialFacility& serial, BusSession& bus, const StopRequest& stop)
        : op(op), serial(serial), bus(bus), stop(stop) {}

    Operator& op;
    SerialFacility& serial;
    BusSession& bus;
    const StopRequest& stop;
    // Set once the port has failed (see port_failure.h); the operation then sends nothing more.
    bool portFailed = false;
    // The error box's text when the port last failed to open, for front ends that sum up.
    std::string openError;
};

}  // namespace trovex
