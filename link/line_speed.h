#pragma once

#include <cstdint>

namespace trovex {

// Whether a driver took the speed asked for: it may round one, but beyond a UART's own
// tolerance the line would not work.
constexpr bool speedTaken(std::uint32_t asked, std::uint32_t set) {
    const std::uint32_t difference = asked > set ? asked - set : set - asked;
    return asked > 0 && static_cast<std::uint64_t>(difference) * 100 <= static_cast<std::uint64_t>(asked) * 3;
}

}  // namespace trovex
