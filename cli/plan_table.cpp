/*
 * Turns the update plan into rows of text cells and hands them to textTable, the header first and
 * then the plan's rows in their given order. Only position ties a cell to its column, so
 * planHeader and planCells must change together.
 */
#include "cli/plan_table.h"

#include "cli/text_table.h"
#include "site/version_text.h"
#include "device/report_lines.h"

namespace trovex::cli {

std::vector<std::string> planHeader() { return {"S/N", "Address", "Type", "Firmware", "Plan"}; }

std::vector<std::string> planCells(const site::PlanRow& row, const std::string& newVersion) {
    const site::ScannedController& controller = row.controller;
    const std::string firmware = site::versionText(controller.fwMajor, controller.fwMinor);
    // The arrow follows planned() and the last cell follows leftOutBecause, so the two must agree
    // for a row to make sense.
    return {
        std::to_string(controller.serialNo),   controller.netAdr ? std::to_string(*controller.netAdr) : "bootloader",
        "0x" + hexByte(controller.type),       row.planned() ? firmware + " → " + newVersion : firmware,
        row.leftOutBecause.value_or("update"),
    };
}

std::string planTable(const std::vector<site::PlanRow>& rows, const std::string& newVersion) {
    std::vector<std::vector<std::string>> cells{planHeader()};
    for (const site::PlanRow& row : rows) cells.push_back(planCells(row, newVersion));
    return textTable(cells);
}

}  // namespace trovex::cli
