/*
 * Computes the search's next serial-number range from the current one, by moving past it, widening
 * it or halving it.
 */
#include "scan/next_range.h"

namespace trovex {
namespace {

constexpr unsigned kGrowth = 8;

}  // namespace

void nextRange(RangeKind kind, std::uint16_t& rangeLow, std::uint16_t& rangeHigh) {
    if (kind == RangeKind::Step || kind == RangeKind::Grow) {
        std::uint16_t width = rangeHigh == rangeLow ? 1 : static_cast<std::uint16_t>(rangeHigh - rangeLow);
        rangeLow = static_cast<std::uint16_t>(rangeHigh + 1);
        if (kind == RangeKind::Grow) width = static_cast<std::uint16_t>(width * kGrowth);
        rangeHigh = static_cast<std::uint16_t>(rangeLow + width);
        if (rangeHigh <= rangeLow) rangeHigh = kTopSerialNo;  // wrapped past the top
    }
    // Step passes through both blocks: 100 to 107 moves to 108 to 115, then halves to 108 to 111.
    if (kind == RangeKind::Narrow || kind == RangeKind::Step) {
        rangeHigh = static_cast<std::uint16_t>((unsigned{rangeLow} + unsigned{rangeHigh}) / 2);
    }
    if (rangeHigh < rangeLow) rangeHigh = kTopSerialNo;
}

}  // namespace trovex
