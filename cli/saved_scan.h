#pragma once

#include "cli/scanned_controller.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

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

}  // namespace trovex::cli
