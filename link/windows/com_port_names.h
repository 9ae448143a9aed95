#pragma once

#include "link/serial_facility.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// A USB device's vendor and product ids.
struct UsbIds {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
};
// The ids in a device instance id, as in USB\VID_0403&PID_6001\A50285BI or
// FTDIBUS\VID_0403+PID_6001+A50285BIA\0000; nothing for a device that is not on USB.
std::optional<UsbIds> usbIdsOf(std::string_view instanceId);

// How a port is named in the candidates: its friendly name, and the ids of a USB device.
std::string candidateName(const std::string& friendlyName, const std::optional<UsbIds>& usb);

// COM ports by number, COM2 before COM10; names of another form after them, by name.
void sortByPortNumber(std::vector<PortCandidate>& candidates);

}  // namespace trovex
