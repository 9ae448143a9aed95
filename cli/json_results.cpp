#include "cli/json_results.h"

namespace trovex::cli {

nlohmann::json controllerJson(const ControllerReport& report) {
    nlohmann::json controller{
        {"type", report.info.DevType},
        {"firmware", std::to_string(report.info.FwMajor) + "." + std::to_string(report.info.FwMinor)},
        {"loader", report.info.LoaderActive()},
    };
    if (report.serialNo) controller["serial"] = *report.serialNo;
    if (report.netAdr) controller["address"] = *report.netAdr;
    if (report.config) {
        controller["memory_kb"] = report.config->MemSize;
        controller["wiegand"] = report.config->wiegand();
    }
    if (!report.info.LoaderActive()) controller["info_lines"] = report.infoLines;
    return controller;
}

nlohmann::json resultJson(const char* command, bool ok, const std::vector<std::string>& log) {
    return {{"command", command}, {"ok", ok}, {"log", log}};
}

}  // namespace trovex::cli
