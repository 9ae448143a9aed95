#pragma once

#include "site/scanned_controller.h"
#include "firmware/image_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace trovex::site {

// A controller the scan found, and whether the image goes to it.
struct PlanRow {
    ScannedController controller;
    std::optional<std::string> leftOutBecause;  // nothing: it is to be updated

    bool planned() const { return !leftOutBecause; }
};

// Every controller the scan found, in its order: to be updated when it is on the bus itself, of
// the image's type, its serial number in the image's ranges, and running an older version than
// the image's, or a newer one when `allowDowngrade` (a bootloader runs no version); else left
// out, saying why.
std::vector<PlanRow> planBusUpdate(const std::vector<ScannedController>& found, const ImageDescription& image,
                                   bool allowDowngrade = false);

}  // namespace trovex::site
