/*
 * Pins down how USB ids are read from a device instance id, how a port candidate is worded for
 * display, and how candidates are ordered.
 */
#include "link/windows/com_port_names.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(ComPortNames, UsbIdsComeFromTheDeviceInstanceId) {
    const auto ftdi = usbIdsOf("FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000");
    ASSERT_TRUE(ftdi);
    EXPECT_EQ(ftdi->vendor, 0x0403);
    EXPECT_EQ(ftdi->product, 0x6001);

    // Lower-case keys and hex digits are accepted too, and `&` may separate the ids as well as
    // `+`.
    const auto cdc = usbIdsOf("USB\\vid_1a86&pid_7523\\5&2F0E3A1&0&2");
    ASSERT_TRUE(cdc);
    EXPECT_EQ(cdc->vendor, 0x1A86);
    EXPECT_EQ(cdc->product, 0x7523);

    // Refused here are an id of another bus, a vendor with the non-hex digit G, and one without a
    // product.
    for (const std::string_view notUsb : {"ACPI\\PNP0501\\0", "USB\\VID_04G3&PID_6001\\1", "USB\\VID_0403\\1", ""})
        EXPECT_FALSE(usbIdsOf(notUsb)) << notUsb;
}

TEST(ComPortNames, ACandidateIsNamedByItsFriendlyNameAndItsUsbIds) {
    EXPECT_EQ(candidateName("USB Serial Port (COM5)", UsbIds{0x0403, 0x6001}),
              "USB Serial Port (COM5) [USB 0403:6001]");
    EXPECT_EQ(candidateName("Communications Port (COM1)", std::nullopt), "Communications Port (COM1)");
}

TEST(ComPortNames, CandidatesGoByPortNumber) {
    // COM10 must follow COM2, which plain text order would reverse; com3 sorts despite its case,
    // and CNCA0, not a COM name, comes last.
    std::vector<PortCandidate> candidates{
        {"b", "COM10"}, {"c", "CNCA0"}, {"d", "COM2"}, {"e", "com3"}, {"f", "COM1"},
    };
    sortByPortNumber(candidates);
    std::vector<std::string> order;
    for (const PortCandidate& candidate : candidates) order.push_back(candidate.data);
    EXPECT_EQ(order, (std::vector<std::string>{"COM1", "COM2", "com3", "COM10", "CNCA0"}));
}

}  // namespace
}  // namespace trovex
