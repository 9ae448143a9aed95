#include "scan/next_range.h"

namespace trovex {
namespace {

constexpr unsigned kGrowth = 8;

}  // namespace

void NextRange(RangeKind kind, std::uint16_t& RangeLow, std::uint16_t& RangeHigh) {
    if (kind == RangeKind::Step || kind == RangeKind::Grow) {
        std::uint16_t width = RangeHigh == RangeLow ? 1 : static_cast<std::uint16_t>(RangeHigh - RangeLow);
        RangeLow = static_cast<std::uint16_t>(RangeHigh + 1);
        if (kind == RangeKind::Grow) width = static_cast<std::uint16_t>(width * kGrowth);
        RangeHigh = static_cast<std::uint16_t>(RangeLow + width);
        if (RangeHigh <= RangeLow) RangeHigh = kTopSerialNo;  // wrapped past the top
    }
    if (kind == RangeKind::Narrow || kind == RangeKind::Step) {
        RangeHigh = static_cast<std::uint16_t>((unsigned{RangeLow} + unsigned{RangeHigh}) / 2);
    }
    if (RangeHigh < RangeLow) RangeHigh = kTopSerialNo;
}

}  // namespace trovex
