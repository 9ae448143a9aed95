#pragma once

#include "page/site_control.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trovex::page {

// The page's requests read from their JSON bodies and checked against the site before anything
// reaches it, or the reason that refuses them (400), naming the field at fault.

// {"buses": "all" | [0, 2], "bootloaders": {"from": 1, "to": 255}}; bootloaders is optional.
std::variant<ScanRequest, std::string> readScanRequest(std::string_view body, std::size_t busCount);

// {"buses": [{"bus": 0, "serials": [1234, 777]}, ...]}: each bus once, each serial number once.
std::variant<std::vector<BusSelection>, std::string> readUpdateRequest(std::string_view body, std::size_t busCount);

// The name of an uploaded image, as the loader is sent it: 1 to 255 bytes of UTF-8 without a
// folder separator or a control character. None when it is fit, else why not.
std::optional<std::string> whyNotAnImageName(std::string_view name);

}  // namespace trovex::page
