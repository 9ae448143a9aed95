#pragma once

#include "core/controller_numbers.h"

#include <optional>

namespace trovex {

// Which network address an update gives the controller once its new firmware answers, when that
// firmware starts at another: one named beforehand, or the one the controller had before.
class AddressAfterUpdate {
public:
    // The address the window's field, --address or a scan names. One that no controller can be
    // given (the field's 0, 255) names none: the controller keeps the address it restarts at.
    static AddressAfterUpdate named(NetAdr netAdr) { return AddressAfterUpdate(netAdr); }
    // The address the controller's firmware answered at in the update's device check; none when
    // its bootloader answered, or its reply was too short to hold one.
    static AddressAfterUpdate asBefore() { return AddressAfterUpdate(std::nullopt); }

    // The address to give, `before` being the one the device check found.
    std::optional<NetAdr> resolve(std::optional<NetAdr> before) const {
        const std::optional<NetAdr> netAdr = named_ ? named_ : before;
        if (!netAdr || !netAdr->in(kGivableNetAdrs)) return std::nullopt;
        return netAdr;
    }

private:
    explicit AddressAfterUpdate(std::optional<NetAdr> named) : named_(named) {}

    std::optional<NetAdr> named_;  // none: the address before the update
};

}  // namespace trovex
