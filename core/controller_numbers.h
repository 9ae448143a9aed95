#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

namespace trovex {

// A closed range of whole numbers.
struct NumberRange {
    int first;
    int last;

    constexpr bool holds(long long value) const { return value >= first && value <= last; }
};

// A number that names a controller, in the width a request carries it. A constant is checked
// when it is compiled and any other number where it enters (from), so that none is ever cut
// down to fit on its way to the wire.
template <typename Wire, typename Kind>
class ControllerNumber {
public:
    // Every value of the width; what a reply carries, and what the bus scan may meet.
    static constexpr NumberRange kWire{0, std::numeric_limits<Wire>::max()};

    // A constant: one outside the width does not compile.
    consteval ControllerNumber(int value) : value_(static_cast<Wire>(value)) {
        if (!kWire.holds(value)) throw "a controller number outside its width";
    }
    // A value of the width, as a reply or another request carries it.
    constexpr ControllerNumber(Wire value) : value_(value) {}

    // `value` when it lies in `range` (and in the width); nothing otherwise.
    static constexpr std::optional<ControllerNumber> from(long long value, NumberRange range = kWire) {
        if (!range.holds(value) || !kWire.holds(value)) return std::nullopt;
        return ControllerNumber(static_cast<Wire>(value));
    }

    constexpr Wire value() const { return value_; }
    constexpr bool in(NumberRange range) const { return range.holds(value_); }

    constexpr auto operator<=>(const ControllerNumber&) const = default;
    constexpr bool operator==(const ControllerNumber&) const = default;
    // Beside a plain number, as a reply's field or a test's table holds one.
    constexpr bool operator==(long long other) const { return value_ == other; }

private:
    Wire value_;
};

// A serial number: two bytes on the wire, low byte first.
using SerialNo = ControllerNumber<std::uint16_t, struct SerialNoKind>;
// The serial numbers an operator names (the serial-number field, --serial); a reply or the bus
// scan may carry any of the width, 0 as well.
inline constexpr NumberRange kNamedSerialNos{1, 65535};

// A network address: one byte on the wire. The address field's 0 starts the bus scan.
using NetAdr = ControllerNumber<std::uint8_t, struct NetAdrKind>;
// The addresses a controller is asked at (--address, the direct scan): all but 0.
inline constexpr NumberRange kNamedNetAdrs{1, 255};
// The addresses a controller can be given: 255 is refused.
inline constexpr NumberRange kGivableNetAdrs{1, 254};

}  // namespace trovex
