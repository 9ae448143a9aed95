#pragma once

#include "core/controller_numbers.h"
#include "operation/operation_context.h"

#include <optional>

namespace trovex {

// What an address change came to.
struct AddressChangeOutcome {
    // The controller has the new address: it confirmed the change, or had it already.
    bool ok = false;
    std::optional<NetAdr> changedTo;  // the address it confirmed, when it changed
    bool portFailed = false;
};

// The old address the success line names: the one the window's address field shows, which the
// operator sees beside it, or the one the controller answered at before the change.
class OldNetAdrNamed {
public:
    static OldNetAdrNamed shown(NetAdr netAdr) { return OldNetAdrNamed(netAdr); }
    static OldNetAdrNamed controllers() { return OldNetAdrNamed(std::nullopt); }

    // The address to name, `controllers` being where the controller answered; none when that is
    // to be named and its reply was too short to hold one.
    std::optional<NetAdr> resolve(std::optional<NetAdr> controllers) const { return shown_ ? shown_ : controllers; }

private:
    explicit OldNetAdrNamed(std::optional<NetAdr> shown) : shown_(shown) {}

    std::optional<NetAdr> shown_;  // none: the controller's own
};

// Address change: gives the controller `serialNo` the network address `newNetAdr` (one of
// kGivableNetAdrs, as its caller checked), after making sure the controller answers, is not in
// its loader, does not already have that address and no other controller answers at it. Its
// success line names `oldNetAdr`.
AddressChangeOutcome setNewNetAdr(OperationContext& ctx, SerialNo serialNo, NetAdr newNetAdr, OldNetAdrNamed oldNetAdr);

}  // namespace trovex
