#pragma once

namespace trovex {

// A closed range of whole numbers.
struct NumberRange {
    int first;
    int last;

    constexpr bool holds(long long value) const { return value >= first && value <= last; }
};

// The serial numbers controllers carry.
inline constexpr NumberRange kSerialNos{1, 65535};
// The network addresses a controller can be given: 0 is no controller's (the window's field
// scans the bus with it) and 255 is refused.
inline constexpr NumberRange kGivableNetAdrs{1, 254};

}  // namespace trovex
