#pragma once

#include "cli/command_line.h"
#include "link/serial_facility.h"

#include <optional>
#include <string>

namespace trovex::cli {

// The one line saying why a common option names something the run cannot use, or nothing:
// checked before anything is probed or sent. `serial` is the platform's facility, which lists
// only the links in --port-folder when one is given.
std::optional<std::string> unusableCommonOption(const CommonOptions& common, SerialFacility& serial);

}  // namespace trovex::cli
