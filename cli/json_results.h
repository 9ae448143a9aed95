#pragma once

#include "device/controller_report.h"
#include "scan/scan_state.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace trovex::cli {

// The fields of a controller a query learnt, as far as it learnt them.
nlohmann::json controllerJson(const ControllerReport& report);

// A device as the bus scan reported it.
nlohmann::json foundDeviceJson(const FoundDevice& device);

// A command's result: whether it succeeded, and the log view's lines it left.
nlohmann::json resultJson(const char* command, bool ok, const std::vector<std::string>& log);

}  // namespace trovex::cli
