#pragma once

#include "operation/operation_context.h"
#include "scan/bootloader_seek.h"
#include "scan/scan_state.h"

#include <optional>
#include <vector>

namespace trovex {

// How a scan ended, and the devices it reported.
struct ScanOutcome {
    bool completed = false;  // "Scan completed.": no stop, a quiet line and a sound port
    std::vector<FoundDevice> found;
    bool portFailed = false;
};

// The bus scan on the bus's port: checks that the line is quiet, searches the serial numbers,
// then runs the direct address scan when it found nothing, else the sub-network scan of every
// Torvo-Net converter found and, when `seek` asks for it, the direct scan of the addresses of its
// range that no device found holds (the direct scan over every address waits as `seek` asks and
// hears its progress too). A stop request ends it at its next test; it always ends with the port
// closed and the final line. The front end shows "Stop" on its button meanwhile and "Scan" again
// afterwards.
ScanOutcome scanBus(OperationContext& ctx, const std::optional<BootloaderSeek>& seek = std::nullopt);

}  // namespace trovex
