#pragma once

#include "site/bus_update_plan.h"
#include "site/scan_changes.h"
#include "device/controller_report.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace trovex::site {

// The fields of a controller a query learnt, as far as it learnt them.
nlohmann::json controllerJson(const ControllerReport& report);

// A controller of a whole-bus update's plan: "planned" and the version it is to get, or the
// reason it is left out.
nlohmann::json planRowJson(const PlanRow& row, const std::string& newVersion);

// What became of a controller since a saved scan: the change's name, and the controller as it
// was and as it is, as far as each is known.
nlohmann::json scanChangeJson(const ScanChange& change);

// A command's result: whether it succeeded, and the log view's lines it left.
nlohmann::json resultJson(const char* command, bool ok, const std::vector<std::string>& log);

}  // namespace trovex::site
