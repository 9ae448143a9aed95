#pragma once

#include "core/operator.h"

#include <cstdint>
#include <string>

namespace trovex {

// The result text of the loader's end report: success, or "Error - " and what went wrong.
std::string endStatusText(const Operator& op, std::uint8_t endStatus);

}  // namespace trovex
