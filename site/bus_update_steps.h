#pragma once

#include "firmware/loaded_image.h"
#include "scan/bootloader_seek.h"
#include "site/bus_update_plan.h"
#include "site/scanned_controller.h"
#include "site/step_session.h"
#include "site/update_row.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace trovex::site {

// The steps of a whole-bus update, one bus's or each of a site's.

std::size_t plannedCount(const std::vector<PlanRow>& plan);
// "To update: 3 of 6 controllers." or "No controller needs this image."
std::string plannedCountLine(std::size_t planned, std::size_t found);

// The scan as `scan` runs it, a stop ending it; the controllers it found, or nothing when it did
// not complete. `result` gets the scan's log and count.
std::optional<std::vector<ScannedController>> scanTheBus(const StepSession& session, const std::string& port,
                                                         const std::optional<BootloaderSeek>& seek,
                                                         nlohmann::json& result);

// The planned controllers updated one after another, and the others as the plan left them: the
// summary's rows, in the plan's order. A stop is honoured between controllers only.
std::vector<UpdateRow> updatePlanned(const StepSession& session, const LoadedImage& image, const std::string& port,
                                     const std::vector<PlanRow>& plan, const std::string& newVersion);

}  // namespace trovex::site
