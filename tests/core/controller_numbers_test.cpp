/*
 * Checks how serial numbers and network addresses are made from a plain integer and a range. Each
 * case names the type through a function pointer, so one parameterized test serves both types. A
 * number has to pass two limits: the range given by the caller and the width of the type itself.
 * The cases sit on both sides of those limits, where an off-by-one or a silent truncation would
 * show.
 */
#include "core/controller_numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace trovex {
namespace {

// Gives both number types the same signature, so that either instance fits the pointer in
// NumberCase. The result is widened to long long, which keeps a wrongly wrapped value visible:
// 65536 cut to two bytes would come back as 0.
template <typename Number>
std::optional<long long> checked(long long value, NumberRange range) {
    const std::optional<Number> number = Number::from(value, range);
    if (!number) return std::nullopt;
    return number->value();
}

// `what` is traced on failure, since the function pointer says nothing readable about the type.
struct NumberCase {
    const char* what;
    std::optional<long long> (*check)(long long, NumberRange);
    long long value;
    NumberRange range;
    bool taken;
};

constexpr long long kHuge = std::numeric_limits<long long>::max();
// Reaches past both types, so 65536 as a serial number and 256 as an address lie inside this range
// and can be refused only for their width.
constexpr NumberRange kWiderThanTwoBytes{0, 70000};

class ControllerNumberFrom : public testing::TestWithParam<NumberCase> {};

// A number in its range is taken as it is; any other is refused, never brought into range.
TEST_P(ControllerNumberFrom, TakesItsRangeAndRefusesTheRest) {
    const NumberCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // An empty optional never equals a number, so a wrong refusal fails the comparison without
    // being dereferenced.
    const std::optional<long long> number = c.check(c.value, c.range);
    if (c.taken)
        EXPECT_EQ(number, c.value);
    else
        EXPECT_EQ(number, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ControllerNumberFrom,
    testing::Values(NumberCase{"serial 0 on the wire", checked<SerialNo>, 0, SerialNo::kWire, true},
                    NumberCase{"serial 65535 on the wire", checked<SerialNo>, 65535, SerialNo::kWire, true},
                    NumberCase{"serial 65536", checked<SerialNo>, 65536, SerialNo::kWire, false},
                    NumberCase{"serial -1", checked<SerialNo>, -1, SerialNo::kWire, false},
                    NumberCase{"serial 0 named", checked<SerialNo>, 0, kNamedSerialNos, false},
                    NumberCase{"serial 1 named", checked<SerialNo>, 1, kNamedSerialNos, true},
                    NumberCase{"serial 65535 named", checked<SerialNo>, 65535, kNamedSerialNos, true},
                    NumberCase{"serial beyond two bytes", checked<SerialNo>, 65536, kWiderThanTwoBytes, false},
                    NumberCase{"serial huge", checked<SerialNo>, kHuge, kNamedSerialNos, false},
                    NumberCase{"address 0 on the wire", checked<NetAdr>, 0, NetAdr::kWire, true},
                    NumberCase{"address 255 on the wire", checked<NetAdr>, 255, NetAdr::kWire, true},
                    NumberCase{"address 256", checked<NetAdr>, 256, NetAdr::kWire, false},
                    NumberCase{"address -1", checked<NetAdr>, -1, NetAdr::kWire, false},
                    NumberCase{"address 0 named", checked<NetAdr>, 0, kNamedNetAdrs, false},
                    NumberCase{"address 255 named", checked<NetAdr>, 255, kNamedNetAdrs, true},
                    NumberCase{"address 1 given", checked<NetAdr>, 1, kGivableNetAdrs, true},
                    NumberCase{"address 254 given", checked<NetAdr>, 254, kGivableNetAdrs, true},
                    NumberCase{"address 255 given", checked<NetAdr>, 255, kGivableNetAdrs, false},
                    NumberCase{"address 0 given", checked<NetAdr>, 0, kGivableNetAdrs, false},
                    NumberCase{"address beyond a byte", checked<NetAdr>, 256, kWiderThanTwoBytes, false}));

}  // namespace
}  // namespace trovex
