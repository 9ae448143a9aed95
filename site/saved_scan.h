#pragma once

#include "site/bus_name.h"
#include "site/scanned_controller.h"

#include <filesystem>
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

// The controllers of a saved scan's text, or why it is not one.
std::variant<std::vector<ScannedController>, SavedScanError> readSavedScan(const std::string& text);

}  // namespace trovex::site

namespace trovex::site {

// The scan of one bus of a site as a saved scan keeps it; a scan of one bus saved alone names no port.
struct SavedBus {
    std::optional<BusName> bus;
    std::vector<ScannedController> controllers;
};

// The scans of several buses in one file: the same format, version 2, with a list of buses, each
// naming its port (and label) beside its controllers.
std::string savedSiteText(const std::vector<SavedBus>& buses);

// The buses of a saved scan's text, either version, or why it is not one.
std::variant<std::vector<SavedBus>, SavedScanError> readSavedSite(const std::string& text);

}  // namespace trovex::site
