#pragma once

#include "site/scanned_controller.h"

#include <optional>
#include <string>
#include <vector>

namespace trovex::site {

// What became of a controller between two scans.
enum class ChangeKind { added, gone, moved, firmware, nowInLoader, leftLoader };

struct ScanChange {
    ChangeKind kind = ChangeKind::added;
    std::uint16_t serialNo = 0;
    std::optional<ScannedController> before;  // none when added
    std::optional<ScannedController> after;   // none when gone
};

// The changes from `before` to `after`, controllers told apart by serial number, in serial-number
// order. A controller that went into its bootloader or left it has that one change; otherwise
// one moved to another address (or behind another Torvo-Net converter) and one with another
// firmware version are told each.
std::vector<ScanChange> compareScans(const std::vector<ScannedController>& before,
                                     const std::vector<ScannedController>& after);

// The change in one line: "S/N 1234 moved: address 5 → 6".
std::string changeLine(const ScanChange& change);

// Its name in JSON: "added", "gone", "moved", "firmware", "now_in_loader", "left_loader".
const char* changeName(ChangeKind kind);

}  // namespace trovex::site
