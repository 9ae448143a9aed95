#pragma once

#include "scan/direct_scan.h"
#include "scan/scan_state.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace trovex {

// The direct scan's request after the search, for the bootloaders the search cannot hear: they
// listen only in the loader link.
struct BootloaderSeek {
    NetAdrRange range;
    // A short listen at each address before the full waits, or the full waits everywhere.
    DirectScanWaits waits = DirectScanWaits::ShortFirst;
    // Told as each address is asked: how many were asked before it, of how many in all.
    std::function<void(std::size_t asked, std::size_t total)> progress;
};

// The addresses of `range`, in order, that no device found on the bus itself holds: a device behind a Torvo-Net
// converter holds its address on that converter's sub-network, and a bootloader's report shows none.
std::vector<std::uint8_t> unheldNetAdrs(const std::vector<FoundDevice>& found, NetAdrRange range);

}  // namespace trovex
