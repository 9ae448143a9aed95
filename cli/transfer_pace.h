#pragma once

#include "core/operator.h"

#include <optional>
#include <string>

namespace trovex::cli {

// A transfer's rate since its first progress `seconds` ago, and the time left at that rate:
// "1.6 KiB/s, 0:06 left", or the rate alone once it is through. None before time or bytes pass.
std::optional<std::string> transferPace(const Progress& progress, double seconds);

}  // namespace trovex::cli
