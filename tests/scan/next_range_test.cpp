/*
 * Checks, row by row, how nextRange turns one window of serial numbers into the next, with the
 * 16-bit wraps and clamps at the top; it overwrites both bounds, so they are passed as copies.
 */
#include "scan/next_range.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trovex {
namespace {

TEST(nextRange, MovesTheWindowIn16BitArithmetic) {
    struct Case {
        const char* name;
        RangeKind kind;
        std::uint16_t low, high;
        std::uint16_t nextLow, nextHigh;
    };
    // Narrow ends at (low + high) / 2. Step and Grow start at high + 1 and add half, or eight
    // times, high - low; from a single number, Grow adds 8. For 0x1000 to 0x3001, 8 * 0x2001 wraps
    // to 8, giving 0x3002 to 0x300A. A width that wraps to 0 runs to 0xFFFF.
    const Case cases[] = {
        {"narrow the first window", RangeKind::Narrow, 0x0000, 0x7FFF, 0x0000, 0x3FFF},
        {"narrow sums without wrapping", RangeKind::Narrow, 0x8000, 0xFFFF, 0x8000, 0xBFFF},
        {"narrow two numbers to one", RangeKind::Narrow, 0x0004, 0x0005, 0x0004, 0x0004},
        {"step above a silent half", RangeKind::Step, 0x0000, 0x0003, 0x0004, 0x0005},
        {"step from one number", RangeKind::Step, 0x0004, 0x0004, 0x0005, 0x0005},
        {"step at the top", RangeKind::Step, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFE},
        {"step past the top clamps", RangeKind::Step, 0x8000, 0xFFFE, 0xFFFF, 0xFFFF},
        {"grow after one number: the next nine", RangeKind::Grow, 0x0005, 0x0005, 0x0006, 0x000E},
        {"grow eight times as wide", RangeKind::Grow, 0x0006, 0x000E, 0x000F, 0x004F},
        {"grow whose width wraps to 0 clamps", RangeKind::Grow, 4690, 37458, 37459, 0xFFFF},
        {"grow whose width wraps keeps what is left", RangeKind::Grow, 0x1000, 0x3001, 0x3002, 0x300A},
        {"grow past the top clamps", RangeKind::Grow, 0xFFFE, 0xFFFE, 0xFFFF, 0xFFFF},
        {"grow whose end wraps clamps", RangeKind::Grow, 0x0000, 0x1FFF, 0x2000, 0xFFFF},
    };
    for (const Case& c : cases) {
        std::uint16_t low = c.low;
        std::uint16_t high = c.high;
        nextRange(c.kind, low, high);
        EXPECT_EQ(low, c.nextLow) << c.name;
        EXPECT_EQ(high, c.nextHigh) << c.name;
    }
}

}  // namespace
}  // namespace trovex
