#pragma once

#include "core/controller_numbers.h"
#include "operation/operation_context.h"

namespace trovex {

// Door opening: sends the open-door command to the controller at `netAdr`. The reply is not
// examined: true once the command went out on a port that did not fail.
bool openDoor(OperationContext& ctx, NetAdr netAdr);

}  // namespace trovex
