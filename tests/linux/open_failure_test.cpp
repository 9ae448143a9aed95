/*
 * Provokes failed opens and a refused line setting, and compares the process's open descriptor
 * count before and after, so an error path that forgets to close its descriptor shows up as a
 * difference.
 */
#include "link/linux/linux_serial_facility.h"
#include "pty_pair.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>

namespace trovex {
namespace {

// The iterator's own descriptor on the folder is counted too, but in both calls alike, so it
// cancels out.
std::ptrdiff_t openDescriptorCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
}

TEST(LinuxSerialOpenFailure, ReasonsAndNoDescriptorLeftOpen) {
    const test::PtyPair pty;
    LinuxSerialFacility facility;
    const auto before = openDescriptorCount();
    {
        EXPECT_EQ(reasonOf([&] { facility.open("/dev/ttyTrovexAbsent"); }), PortFailure::Reason::NoSuchPort);
        EXPECT_EQ(reasonOf([&] { facility.open("/dev/null"); }), PortFailure::Reason::NotASerialPort);

        // Lives inside the block so that the one successful open is closed again before the second
        // count.
        std::unique_ptr<SerialPort> held;
        ASSERT_EQ(failureOf([&] { held = facility.open(pty.slavePath); }), std::nullopt);
        EXPECT_EQ(reasonOf([&] { facility.open(pty.slavePath); }), PortFailure::Reason::HeldElsewhere);

        EXPECT_NE(failureOf([&] { held->setLine({0, 0xF5}); }), std::nullopt);
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
}  // namespace trovex
