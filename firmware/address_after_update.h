#pragma once

#include "core/controller_numbers.h"

#include <cstdint>
#include <optional>

namespace trovex {

// Which network address an update gives the controller once its new firmware answers, when that
// firmware starts at another: one named beforehand, or the one the controller had before.
class AddressAfterUpdate {
public:
    // The address the window's field, --address or a scan names. One that no controller can be
    // given (the field's 0, 255) names none: the controller keeps the address it restarts at.
    static AddressAfterUpdate named(int netAdr) { return AddressAfterUpdate(netAdr); }
    // The address the controller's firmware answered at in the update's device check; none when
    // its bootloader answered, or its reply was too short to hold one.
    static AddressAfterUpdate asBefore() { return AddressAfterUpdate(std::nullopt); }

    // The address to give, `before` being the one the device check found.
    std::optional<std::uint8_t> resolve(std::optional<std::uint8_t> before) const {
        if (named_) return givable(*named_);
        if (before) return givable(*before);
        return std::nullopt;
    }

private:
    explicit AddressAfterUpdate(std::optional<int> named) : named_(named) {}

    static std::optional<std::uint8_t> givable(int netAdr) {
        if (!kGivableNetAdrs.holds(netAdr)) return std::nullopt;
        return static_cast<std::uint8_t>(netAdr);
    }

    std::optional<int> named_;  // none: the address before the update
};

}  // namespace trovex
