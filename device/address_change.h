#pragma once

#include <optional>

#include "link/operation_context.h"

namespace trovex {

// What an address change came to.
struct AddressChangeOutcome {
    // The controller has the new address: it confirmed the change, or had it already.
    bool ok = false;
    std::optional<int> changedTo;  // the address it confirmed, when it changed
    bool portFailed = false;
};

// Address change: asks the operator for a new network address (1 to 254), offering
// `shownNetAdr` (what the address field shows, which the success line also names), and gives
// it to the controller `serialNo`, after making sure the controller answers, is not in its
// loader, does not already have that address and no other controller answers at it.
// Cancelling the entry ends the operation without a word, like an empty entry.
AddressChangeOutcome setNewNetAdr(OperationContext& ctx, int serialNo, int shownNetAdr);

}  // namespace trovex
