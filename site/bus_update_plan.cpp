/*
 * Decides for each scanned controller whether the image should be installed on it. Every
 * controller found gets a row in scan order, with either a reason to leave it out or none, which
 * means it is to be updated. The checks run from what the controller is, through the image's
 * serial ranges, to the firmware version.
 */
#include "site/bus_update_plan.h"

#include "site/version_text.h"
#include "scan/scan_requests.h"

#include <algorithm>
#include <tuple>

namespace trovex::site {
namespace {

// A pair with no last number, or with FFFF for its first, is not one of the image's ranges.
constexpr std::uint16_t kUnusedFirst = 0xFFFF;

// Both ends of a range belong to it: 100 to 200 covers 100 and 200, but not 201.
bool imageIsFor(const ImageDescription& image, std::uint16_t serialNo) {
    return std::any_of(image.serialRanges.begin(), image.serialRanges.end(), [serialNo](const SerialRange& range) {
        return range.last != 0 && range.first != kUnusedFirst && range.first <= serialNo && serialNo <= range.last;
    });
}

// The first reason that applies is the one shown, so the order of the checks decides the wording.
std::optional<std::string> reasonToLeaveOut(const ScannedController& controller, const ImageDescription& image,
                                            bool allowDowngrade) {
    if (controller.type == kTorvoNetType) return "Torvo-Net converter";
    // Nothing updates a controller through a sub-network converter.
    if (controller.behindTorvoNet) return "behind Torvo-Net " + std::to_string(*controller.behindTorvoNet);
    if (controller.type != image.type) return "other type";
    if (!imageIsFor(image, controller.serialNo)) return "serial number outside the image's ranges";
    // A controller in its bootloader is planned without comparing versions, so neither an equal
    // nor a newer version can exclude it.
    if (controller.loader) return std::nullopt;
    // The ties compare major first, then minor, as numbers: 2.10 is newer than 2.9, and 3.0 newer
    // than both.
    const auto running = std::tie(controller.fwMajor, controller.fwMinor);
    const auto imageVersion = std::tie(image.versionMajor, image.versionMinor);
    if (running == imageVersion) return "already at " + versionText(image.versionMajor, image.versionMinor);
    // Allowing a downgrade lifts this check only; a controller already at the image's version is
    // still left out above.
    if (running > imageVersion && !allowDowngrade) return "newer than the image";
    return std::nullopt;
}

}  // namespace

std::vector<PlanRow> planBusUpdate(const std::vector<ScannedController>& found, const ImageDescription& image,
                                   bool allowDowngrade) {
    std::vector<PlanRow> plan;
    for (const ScannedController& controller : found)
        plan.push_back({controller, reasonToLeaveOut(controller, image, allowDowngrade)});
    return plan;
}

}  // namespace trovex::site
