#include "cli/bus_update_plan.h"

#include "cli/version_text.h"
#include "scan/scan_requests.h"

#include <algorithm>

namespace trovex::cli {
namespace {

// A pair with no last number, or with FFFF for its first, is not one of the image's ranges.
constexpr std::uint16_t kUnusedFirst = 0xFFFF;

bool imageIsFor(const ImageDescription& image, std::uint16_t serialNo) {
    return std::any_of(image.serialRanges.begin(), image.serialRanges.end(), [serialNo](const SerialRange& range) {
        return range.last != 0 && range.first != kUnusedFirst && range.first <= serialNo && serialNo <= range.last;
    });
}

std::optional<std::string> reasonToLeaveOut(const ScannedController& controller, const ImageDescription& image) {
    if (controller.type == kTorvoNetType) return "Torvo-Net converter";
    // Nothing updates a controller through a sub-network converter.
    if (controller.behindTorvoNet) return "behind Torvo-Net " + std::to_string(*controller.behindTorvoNet);
    if (controller.type != image.type) return "other type";
    if (!imageIsFor(image, controller.serialNo)) return "serial number outside the image's ranges";
    if (!controller.loader && controller.fwMajor == image.versionMajor && controller.fwMinor == image.versionMinor)
        return "already at " + versionText(image.versionMajor, image.versionMinor);
    return std::nullopt;
}

}  // namespace

std::vector<PlanRow> planBusUpdate(const std::vector<ScannedController>& found, const ImageDescription& image) {
    std::vector<PlanRow> plan;
    for (const ScannedController& controller : found) plan.push_back({controller, reasonToLeaveOut(controller, image)});
    return plan;
}

}  // namespace trovex::cli
