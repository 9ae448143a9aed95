#pragma once

#include <cstdint>
#include <optional>

#include "operation/operation_context.h"

namespace trovex {

// What an address change came to.
struct AddressChangeOutcome {
    // The controller has the new address: it confirmed the change, or had it already.
    bool ok = false;
    std::optional<int> changedTo;  // the address it confirmed, when it changed
    bool portFailed = false;
};

// The old address the success line names: the one the window's address field shows, which the
// operator sees beside it, or the one the controller answered at before the change.
class OldNetAdrNamed {
public:
    static OldNetAdrNamed shown(int netAdr) { return OldNetAdrNamed(netAdr); }
    static OldNetAdrNamed controllers() { return OldNetAdrNamed(std::nullopt); }

    // The address to name, `controllers` being where the controller answered; none when that is
    // to be named and its reply was too short to hold one.
    std::optional<int> resolve(std::optional<std::uint8_t> controllers) const {
        if (shown_) return shown_;
        if (controllers) return *controllers;
        return std::nullopt;
    }

private:
    explicit OldNetAdrNamed(std::optional<int> shown) : shown_(shown) {}

    std::optional<int> shown_;  // none: the controller's own
};

// Address change: gives the controller `serialNo` the network address `newNetAdr` (1 to 254),
// after making sure the controller answers, is not in its loader, does not already have that
// address and no other controller answers at it. Its success line names `oldNetAdr`.
AddressChangeOutcome setNewNetAdr(OperationContext& ctx, int serialNo, int newNetAdr, OldNetAdrNamed oldNetAdr);

}  // namespace trovex
