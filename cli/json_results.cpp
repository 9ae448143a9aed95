/*
 * Turns controller reports, scanned devices and command results into JSON objects. Both device
 * builders start from the same type, firmware and loader fields, then add a key only for a value
 * that is there, so a reader must take a missing key, not a null, as "not known".
 */
#include "cli/json_results.h"

namespace trovex::cli {
namespace {

nlohmann::json deviceInfoJson(const DeviceInfo& info) {
    return {
        {"type", info.DevType},
        {"firmware", std::to_string(info.FwMajor) + "." + std::to_string(info.FwMinor)},
        {"loader", info.LoaderActive()},
    };
}

}  // namespace

nlohmann::json controllerJson(const ControllerReport& report) {
    nlohmann::json controller = deviceInfoJson(report.info);
    if (report.serialNo) controller["serial"] = *report.serialNo;
    if (report.netAdr) controller["address"] = *report.netAdr;
    if (report.config) {
        controller["memory_kb"] = report.config->MemSize;
        controller["wiegand"] = report.config->wiegand();
    }
    // Outside the loader the key is present whatever infoLines holds; in the loader it is left
    // out.
    if (!report.info.LoaderActive()) controller["info_lines"] = report.infoLines;
    return controller;
}

nlohmann::json foundDeviceJson(const FoundDevice& device) {
    nlohmann::json controller = deviceInfoJson(device.info);
    controller["serial"] = device.serialNo;
    // The report takes a reply too short for the address for a loader's.
    if (!device.info.LoaderActive() && device.info.NetAdr) controller["address"] = *device.info.NetAdr;
    if (device.infoLine) controller["info_line"] = *device.infoLine;
    return controller;
}

nlohmann::json resultJson(const char* command, bool ok, const std::vector<std::string>& log) {
    // Each inner pair starts with a string, which makes the library read the list as an object and
    // not as an array.
    return {{"command", command}, {"ok", ok}, {"log", log}};
}

}  // namespace trovex::cli
