#pragma once

#include "cli/bus_update_plan.h"
#include "cli/scanned_controller.h"
#include "cli/session.h"
#include "cli/summary_table.h"
#include "firmware/loaded_image.h"
#include "scan/bootloader_seek.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {

// The steps of a whole-bus update, one bus's or each of a site's.

std::size_t plannedCount(const std::vector<PlanRow>& plan);
// "To update: 3 of 6 controllers." or "No controller needs this image."
std::string plannedCountLine(std::size_t planned, std::size_t found);

// The scan as `scan` runs it, Ctrl+C stopping it; the controllers it found, or nothing when it
// did not complete. `result` gets the scan's log and count.
std::optional<std::vector<ScannedController>> scanTheBus(const Session& session, const std::string& port,
                                                         const std::optional<BootloaderSeek>& seek,
                                                         nlohmann::json& result);

// Told before each planned controller's update: its serial number, its place and the count planned.
using BeforeEachUpdate = std::function<void(int serialNo, std::size_t position, std::size_t count)>;

// The planned controllers updated one after another, and the others as the plan left them: the
// summary's rows, in the plan's order. A stop is honoured between controllers only.
std::vector<UpdateRow> updatePlanned(const Session& session, const LoadedImage& image, const std::string& port,
                                     const std::vector<PlanRow>& plan, const std::string& newVersion,
                                     const BeforeEachUpdate& beforeEach = {});

}  // namespace trovex::cli
