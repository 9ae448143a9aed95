#pragma once

#include "core/controller_numbers.h"
#include "device/replies.h"
#include "firmware/address_after_update.h"
#include "firmware/loaded_image.h"
#include "operation/operation_context.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trovex {

// How an update ended, for callers that read it as data; the log view shows the same.
struct UpdateOutcome {
    std::optional<DeviceInfo> device;       // what the device check found, before the update
    std::optional<std::uint8_t> endStatus;  // the loader's end report
    bool restarted = false;                 // the new firmware answered afterwards
    bool portFailed = false;
    // Where the firmware answered before the update (none for a loader), and where the new
    // firmware answers at its end (none unless it restarted and, when it was given its address
    // back, confirmed it).
    std::optional<std::uint8_t> netAdrBefore;
    std::optional<std::uint8_t> netAdrAfter;
    // Where the new firmware first answered, and the address it was then given when it started at
    // another (none when it stayed where it started).
    std::optional<std::uint8_t> restartedAt;
    std::optional<std::uint8_t> netAdrGiven;
    // What it came to, as the operator read it: the loader's end report when it reported a
    // failure, or a success the new firmware bore out; else the line it ended with, or the error
    // box when the port did not open.
    std::string ending;

    // The loader reported a completed update and the new firmware runs.
    bool firmwareRuns() const { return endStatus == 0 && restarted; }
    // The new firmware confirmed the address it was given, when it was given one. Unconfirmed, it
    // may still answer where it started, which may be another controller's address.
    bool addressConfirmed() const { return !netAdrGiven || netAdrAfter == netAdrGiven; }
    // The new firmware runs, and answers where it is meant to.
    bool succeeded() const { return firmwareRuns() && addressConfirmed(); }
};

// Firmware update of the controller `serialNo` with `image`: checks the controller, brings it
// into its loader, and serves the loader's requests; then waits for the new firmware to start
// and, when it starts at another address, gives it the one `addressAfter` names. A stop request
// is honoured only where the loader's reply could not be used ("Synchronization"), never inside
// a block, and ends it as a silent loader does; a block request beyond the image and a port that
// goes end it too, and the port is closed on every path.
UpdateOutcome updateFirmware(OperationContext& ctx, const LoadedImage& image, SerialNo serialNo,
                             AddressAfterUpdate addressAfter);

}  // namespace trovex
