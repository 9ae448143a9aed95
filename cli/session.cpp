/*
 * Hands this session's parts to the shared steps; the result and stop callbacks keep its address,
 * so the session must outlive the returned value.
 */
#include "cli/session.h"

#include "cli/interrupt.h"

namespace trovex::cli {

site::StepSession Session::steps() const {
    return site::StepSession{
        .op = op,
        .serial = serial,
        .stop = stop,
        .stoppedBy = [] { return std::string(interruptName()); },
        .result = [this](const nlohmann::json& object) { result(object); },
        .stopComesIn = [this](const site::StopStep& step) { announceStop(stopAnnouncement(step)); },
    };
}

}  // namespace trovex::cli
