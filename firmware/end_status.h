#pragma once

#include "core/window.h"

#include <cstdint>
#include <string>

namespace trovex {

// The result text of the loader's end report: success, or "Error - " and what went wrong.
std::string endStatusText(const Window& window, std::uint8_t endStatus);

}  // namespace trovex
