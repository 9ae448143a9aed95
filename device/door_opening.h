#pragma once

#include "core/controller_numbers.h"
#include "operation/operation_context.h"

namespace trovex {

// What came of sending the open-door command.
enum class DoorOutcome {
    Answered,    // the controller answered the command
    Unanswered,  // every send of the command went unanswered
    PortFailed,  // the port did not open, or failed on the way
};

// Door opening: sends the open-door command to the controller at `netAdr`. The reply is not
// examined, and the log view says the command was sent whether or not it was answered.
DoorOutcome openDoor(OperationContext& ctx, NetAdr netAdr);

}  // namespace trovex
