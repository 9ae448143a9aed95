#pragma once

#include "link/operation_context.h"

namespace trovex {

// Address change: asks the operator for a new network address (1 to 254) and
// gives it to the controller whose serial number stands in seSN, after making
// sure the controller answers, is not in its loader, does not already have
// that address and no other controller answers at it. Cancelling the entry
// ends the operation without a word, like an empty entry. True when the
// controller has the new address: it confirmed the change, or had it already.
bool setNewNetAdr(OperationContext& ctx);

}  // namespace trovex
