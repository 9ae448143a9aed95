#include "link/linux/linux_serial_facility.h"
#include "pty_pair.h"
#include "tests/support/port_failure_text.h"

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
        EXPECT_EQ(failure.reason, PortFailure::Reason::NoSuchPort);

        EXPECT_EQ(facility.open("/dev/null", failure), nullptr);
        EXPECT_EQ(failure.reason, PortFailure::Reason::NotASerialPort);

        auto held = facility.open(pty.slavePath, failure);
        ASSERT_NE(held, nullptr) << failure;
        EXPECT_EQ(facility.open(pty.slavePath, failure), nullptr);
        EXPECT_EQ(failure.reason, PortFailure::Reason::HeldElsewhere);

        EXPECT_FALSE(held->setLine({0, 0xF5}, failure));
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
}  // namespace trovex
