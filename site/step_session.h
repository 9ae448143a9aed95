#pragma once

#include "core/stop_request.h"
#include "link/bus_session.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"
#include "site/step_operator.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace trovex::site {

// The step a stop from outside would come in, so that a front end can say at once what it does.
struct StopStep {
    enum class Kind {
        Command,  // the command ends at its next safe point
        Scan,     // the scan ends after the exchange under way
        Update,   // the batch ends after the update of `serialNo`, which runs to its end
    };
    Kind kind = Kind::Command;
    int serialNo = 0;
};

// What a command's steps work with on one bus: its operator and serial facility, the stop
// request, where its results for scripts go, and what a front end is told of the stop.
struct StepSession {
    StepOperator& op;
    SerialFacility& serial;
    const StopRequest& stop;
    // What asked for the stop, as a note names it ("Ctrl+C"), read once the stop has come.
    std::function<std::string()> stoppedBy;
    // One result for scripts.
    std::function<void(const nlohmann::json&)> result;
    // From now on a stop comes in `step`; none where the front end says nothing of it.
    std::function<void(const StopStep&)> stopComesIn;

    OperationContext context(BusSession& bus) const { return OperationContext{op, serial, bus, stop}; }
    void announceStop(const StopStep& step) const {
        if (stopComesIn) stopComesIn(step);
    }
};

}  // namespace trovex::site
