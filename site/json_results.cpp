/*
 * Builds the JSON objects handed to scripts. Facts that are not known are left out instead of
 * written as null, so a reader tests for a key's presence, not its value.
 */
#include "site/json_results.h"

#include "site/scanned_controller.h"
#include "site/version_text.h"

namespace trovex::site {

nlohmann::json controllerJson(const ControllerReport& report) {
    const DeviceInfo& info = report.info;
    nlohmann::json controller{
        {"type", info.DevType},
        {"firmware", versionText(info.FwMajor, info.FwMinor)},
        {"loader", info.LoaderActive()},
    };
    if (report.serialNo) controller["serial"] = report.serialNo->value();
    if (report.netAdr) controller["address"] = report.netAdr->value();
    if (report.config) {
        controller["memory_kb"] = report.config->MemSize;
        controller["wiegand"] = report.config->wiegand();
    }
    // A controller in its bootloader gets no "info_lines" key at all, while a running one gets it
    // whatever the report holds.
    if (!info.LoaderActive()) controller["info_lines"] = report.infoLines;
    return controller;
}

nlohmann::json planRowJson(const PlanRow& row, const std::string& newVersion) {
    nlohmann::json object{
        {"command", "update"}, {"controller", scannedControllerJson(row.controller)}, {"planned", row.planned()}};
    // Exactly one of "reason" and "new_firmware" is present, in step with "planned", because
    // planned() tests this same optional.
    if (row.leftOutBecause)
        object["reason"] = *row.leftOutBecause;
    else
        object["new_firmware"] = newVersion;
    return object;
}

nlohmann::json scanChangeJson(const ScanChange& change) {
    nlohmann::json object{{"command", "scan"}, {"change", changeName(change.kind)}, {"serial", change.serialNo}};
    // An added controller yields only "after", a gone one only "before".
    if (change.before) object["before"] = scannedControllerJson(*change.before);
    if (change.after) object["after"] = scannedControllerJson(*change.after);
    return object;
}

nlohmann::json resultJson(const char* command, bool ok, const std::vector<std::string>& log) {
    return {{"command", command}, {"ok", ok}, {"log", log}};
}

}  // namespace trovex::site
