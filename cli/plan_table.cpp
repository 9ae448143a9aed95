#include "cli/plan_table.h"

#include "cli/text_table.h"
#include "cli/version_text.h"
#include "device/report_lines.h"

namespace trovex::cli {

std::string planTable(const std::vector<PlanRow>& rows, const std::string& newVersion) {
    std::vector<std::vector<std::string>> cells{{"S/N", "Address", "Type", "Firmware", "Plan"}};
    for (const PlanRow& row : rows) {
        const ScannedController& controller = row.controller;
        const std::string firmware = versionText(controller.fwMajor, controller.fwMinor);
        cells.push_back({
            std::to_string(controller.serialNo),
            controller.netAdr ? std::to_string(*controller.netAdr) : "bootloader",
            "0x" + hexByte(controller.type),
            row.planned() ? firmware + " → " + newVersion : firmware,
            row.leftOutBecause.value_or("update"),
        });
    }
    return textTable(cells);
}

}  // namespace trovex::cli
