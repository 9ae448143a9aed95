#pragma once

#include "site/bus_update_plan.h"

#include <string>
#include <vector>

namespace trovex::cli {

// The plan as text, one line per controller the scan found: its serial number, its address (or
// its bootloader), its type, its firmware and the image's version it is to get, and "update" or
// why it is left out.
std::string planTable(const std::vector<site::PlanRow>& rows, const std::string& newVersion);

// Its header's cells, and one controller's.
std::vector<std::string> planHeader();
std::vector<std::string> planCells(const site::PlanRow& row, const std::string& newVersion);

}  // namespace trovex::cli
