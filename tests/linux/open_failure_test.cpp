#include "link/linux/linux_serial_facility.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace trovex {
namespace {

std::ptrdiff_t openDescriptorCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
}

TEST(LinuxSerialOpenFailure, ReasonsAndNoDescriptorLeftOpen) {
    const test::PtyPair pty;
    LinuxSerialFacility facility;
    const auto before = openDescriptorCount();
    {
        PortFailure failure;
        EXPECT_EQ(facility.open("/dev/ttyTrovexAbsent", failure), nullptr);
        EXPECT_EQ(failure.reason, "No such port");

        EXPECT_EQ(facility.open("/dev/null", failure), nullptr);
        EXPECT_EQ(failure.reason, "Not a serial port");

        auto held = facility.open(pty.slavePath, failure);
        ASSERT_NE(held, nullptr) << failure.reason;
        EXPECT_EQ(facility.open(pty.slavePath, failure), nullptr);
        EXPECT_EQ(failure.reason, "The port is held by another program");

        EXPECT_FALSE(held->setLine({0, 0xF5}, failure));
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
}  // namespace trovex
