#pragma once

#include "site/bus_name.h"
#include "site/scanned_controller.h"

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::site {

// A scan's controllers as `scan --save` writes them: a JSON object naming its format, with the
// controllers in the scan's order.
std::string savedScanText(const std::vector<ScannedController>& controllers);

// Why a file is not a saved scan to compare with.
struct SavedScanError {
    bool parses = true;  // false: it is not JSON at all
    std::string why;
};

// The scan of one bus of a site as a saved scan keeps it; a scan of one bus saved alone names no
// port, nor when it was made.
struct SavedBus {
    std::optional<BusName> bus;
    std::vector<ScannedController> controllers;
    std::optional<std::string> scannedAt{};  // when the scan completed, as scannedAtText writes it

    bool operator==(const SavedBus&) const = default;
};

// The scans of several buses in one file: the same format, version 2, with a list of buses, each
// naming its port (and label) and when it was scanned beside its controllers.
std::string savedSiteText(const std::vector<SavedBus>& buses);

// The buses of a saved scan's text, either version, or why it is not one. A file of version 2
// saved before the buses were stamped with their time reads with none.
std::variant<std::vector<SavedBus>, SavedScanError> readSavedSite(const std::string& text);

// A time as a saved bus is stamped with: ISO 8601 in UTC to the second, "2024-05-01T08:30:00Z".
std::string scannedAtText(std::chrono::system_clock::time_point time);

}  // namespace trovex::site
