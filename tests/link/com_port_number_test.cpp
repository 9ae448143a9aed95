/*
 * Checks from one table that comPortNumber gives a number for COM in either case followed by
 * digits alone, and 0 for everything else in it; nine nines still pass, while ten give 0.
 */
#include "link/com_port_number.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(ComPortNumber, OnlyComAndDigitsMakeANumber) {
    const struct {
        std::string_view name;
        unsigned number;
    } cases[] = {
        {"COM1", 1},
        {"com10", 10},
        {"COM256", 256},
        {"COM999999999", 999999999},
        {"COM0", 0},
        {"COM", 0},
        {"COM0x", 0},
        {"COM1A", 0},
        {"COM9999999999", 0},
        {"LPT1", 0},
        {"", 0},
        {"ttyUSB0", 0},
        {"\\Device\\Serial0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(comPortNumber(c.name), c.number) << c.name;
}

}  // namespace
}  // namespace trovex
