#pragma once

#include "core/bytes.h"
#include "link/operation_context.h"
#include "link/serial_facility.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace trovex {

// Torvo-Net converters one scan keeps for their sub-network scans; more are reported, not kept.
constexpr std::size_t kSubnetListCapacity = 200;

// What the routines of one scan share, from its start to its ending.
struct ScanState {
    explicit ScanState(OperationContext& context) : ctx(context) {}

    OperationContext& ctx;
    std::unique_ptr<SerialPort> port;  // opened in cmNormal; the direct scan reopens it in cmLoader
    Bytes frame;                       // what SendAndListen writes
    std::uint16_t RangeLow = 0;        // the window of serial numbers asked, both ends included
    std::uint16_t RangeHigh = 0;
    bool RangeHeard = false;  // a window answered whose serial number is not isolated yet
    std::int32_t FoundCount = 0;
    std::vector<std::uint16_t> SubnetList;  // in the order reported
};

}  // namespace trovex
