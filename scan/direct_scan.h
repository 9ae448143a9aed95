#pragma once

#include "core/controller_numbers.h"
#include "scan/scan_state.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace trovex {

// Network addresses from `first` to `last`, both included; by default every one the direct scan
// asks when the search found nobody.
struct NetAdrRange {
    NetAdr first = kNamedNetAdrs.first;
    NetAdr last = kNamedNetAdrs.last;

    bool operator==(const NetAdrRange&) const = default;
};

// The addresses of `range`, in order.
std::vector<std::uint8_t> netAdrsIn(NetAdrRange range);

// How the direct scan waits at each address.
enum class DirectScanWaits {
    Full,        // the request exchange's three attempts of kReplyWaitMs, as the window's scan asks
    ShortFirst,  // one short listen first (address_listen.h); the full waits only where anything came back
};

// Asks each of `addresses`, in order, in the loader link mode, with the bus's port (the one the
// scan started with) reopened in it, and reports each device found there with the address it
// answered at. A progress line shows the address asked, and `progress`, when given, hears how
// many were asked before it of how many; a stop is honoured before each address.
void directScan(ScanState& scan, const std::vector<std::uint8_t>& addresses,
                DirectScanWaits waits = DirectScanWaits::Full,
                const std::function<void(std::size_t asked, std::size_t total)>& progress = {});

}  // namespace trovex
