#pragma once

#include "device/replies.h"
#include "link/operation_context.h"

#include <cstdint>
#include <optional>

namespace trovex {

// How an update ended, for callers that read it as data; the log view shows the same.
struct UpdateOutcome {
    std::optional<DeviceInfo> device;       // what the device check found, before the update
    std::optional<std::uint8_t> endStatus;  // the loader's end report
    bool restarted = false;                 // the new firmware answered afterwards

    // The loader reported a completed update and the new firmware runs.
    bool succeeded() const { return endStatus == 0 && restarted; }
};

// Firmware update: checks the controller whose serial number stands in seSN, brings it into
// its loader, and serves the loader's requests for the image in stmFirmWare; then waits for
// the new firmware to start and gives the controller back the address in seNetAdr. It cannot
// be stopped; a loader that stays silent, a block request beyond the image and a port that
// goes end it, and the port is closed on every path.
UpdateOutcome btProgClick(OperationContext& ctx);

}  // namespace trovex
