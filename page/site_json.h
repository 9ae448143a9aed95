#pragma once

#include "page/site_control.h"
#include "page/site_events.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace trovex::page {

// The page's JSON of what the site tells, as page/README.md lists it.

nlohmann::json busJson(const SiteBus& bus);
nlohmann::json activityJson(const BusActivity& activity);
nlohmann::json progressJson(const TransferProgress& progress);
nlohmann::json resultJson(const UpdateResult& result);

// A bus's controllers, each marked `clash` when another on the same line answers at its address.
nlohmann::json controllersJson(const std::vector<Controller>& controllers);

// The plan's rows, the clashes marked within each bus.
nlohmann::json planJson(const std::vector<PlanRow>& rows);

}  // namespace trovex::page
