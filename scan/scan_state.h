#pragma once

#include "core/bytes.h"
#include "core/controller_numbers.h"
#include "device/replies.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trovex {

// Torvo-Net converters one scan keeps for their sub-network scans; more are reported, not kept.
constexpr std::size_t kSubnetListCapacity = 200;

// A device the scan reported, for callers that read the reports as data.
struct FoundDevice {
    SerialNo serialNo = 0;
    DeviceInfo info;
    std::optional<std::string> infoLine;  // its first information line, when asked for and shown
    // The Torvo-Net converter whose sub-network list named it; none for a device on the bus itself.
    std::optional<SerialNo> behindTorvoNet;
    // The address the direct scan asked when it answered: a bootloader's reply shows none of its own.
    std::optional<NetAdr> answeredAt;
};

// What the routines of one scan share, from its start to its ending.
struct ScanState {
    explicit ScanState(OperationContext& context) : ctx(context) {}

    OperationContext& ctx;
    std::unique_ptr<SerialPort> port;  // opened in LinkMode::Normal; the direct scan reopens it in LinkMode::Loader
    bool broken = false;               // the port did not open or the line is not quiet: it ends as if stopped
    Bytes frame;                       // what sendAndListen writes
    std::uint16_t rangeLow = 0;        // the window of serial numbers asked, both ends included
    std::uint16_t rangeHigh = 0;
    bool rangeHeard = false;                // a window answered whose serial number is not isolated yet
    std::vector<FoundDevice> found;         // the devices reported in this scan, in order
    std::vector<std::uint16_t> subnetList;  // in the order reported

    std::int32_t foundCount() const { return static_cast<std::int32_t>(found.size()); }
};

}  // namespace trovex
