#pragma once

#include "core/controller_numbers.h"
#include "device/replies.h"

#include <optional>
#include <string>
#include <vector>

namespace trovex {

// What a controller query learnt, for callers that read it as data (the console program's
// results and exit status); the log view shows the same.
struct ControllerReport {
    DeviceInfo info;
    std::optional<SerialNo> serialNo;  // as the serial-number field holds it: 0 reads back as 1
    std::optional<NetAdr> netAdr;      // learnt from the controller
    std::optional<DeviceConfig> config;
    std::vector<std::string> infoLines;
    // The query ran to its end: false when it stopped on the way (an address not learnt, a
    // missing information line, a failed port).
    bool complete = false;
    bool portFailed = false;
};

}  // namespace trovex
