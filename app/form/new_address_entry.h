#pragma once

#include "app/form/form_dialogs.h"
#include "core/controller_numbers.h"
#include "device/address_change.h"
#include "operation/operation_context.h"

namespace trovex {

// "Set new address" as the window runs it: asks in its input box, one of `dialogs`, for a new
// network address (1 to 254), offering `shownNetAdr` (what the address field shows, which the
// success line also names), and gives what was typed to the controller `serialNo`. Cancelling
// the entry, like an empty entry or "0", ends it without a word; an entry that is no such
// address starts the operation and ends it with its error box.
AddressChangeOutcome setNewNetAdrFromEntry(OperationContext& ctx, FormDialogs& dialogs, SerialNo serialNo,
                                           NetAdr shownNetAdr);

}  // namespace trovex
