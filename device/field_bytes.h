#pragma once

#include "core/window.h"

#include <cstdint>

namespace trovex {

// The fields as request bytes; their ranges fit the bytes.
inline std::uint8_t netAdrField(const Window& window) { return static_cast<std::uint8_t>(window.netAdr()); }
inline std::uint16_t serialNoField(const Window& window) { return static_cast<std::uint16_t>(window.serialNo()); }

}  // namespace trovex
