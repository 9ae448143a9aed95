#pragma once

#include "scan/scan_state.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace trovex::site {

// A device the bus scan reported, as plain data: what the plan and the comparison of two scans
// read, and what a saved scan holds.
struct ScannedController {
    std::uint16_t serialNo = 0;
    std::optional<std::uint8_t> netAdr{};  // none while its bootloader runs, as the scan's line shows
    std::uint8_t type = 0;
    std::uint8_t fwMajor = 0;
    std::uint8_t fwMinor = 0;
    std::optional<std::string> infoLine{};
    bool loader = false;
    std::optional<std::uint16_t> behindTorvoNet{};  // the Torvo-Net converter whose sub-network listed it
    // Where a controller without an address of its own (its bootloader runs) answered the direct
    // scan, which its new firmware is given after an update.
    std::optional<std::uint8_t> loaderNetAdr{};

    bool operator==(const ScannedController&) const = default;
};

ScannedController scannedController(const FoundDevice& device);

// Its JSON object, as `scan --json` prints it and a saved scan holds it.
nlohmann::json scannedControllerJson(const ScannedController& controller);

// The controller a JSON object of scannedControllerJson's form describes, or why it does not.
std::variant<ScannedController, std::string> scannedControllerFrom(const nlohmann::json& object);

}  // namespace trovex::site
