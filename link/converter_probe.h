#pragma once

#include "core/bytes.h"

#include <cstdint>

namespace trovex {

// The request that makes a converter identify itself, and the speed it listens for it at;
// the tool's discovery and the simulated converter share them.
inline const Bytes kProbe{0xC8, 0x0D, 0xC8, 0x0D};
constexpr std::uint32_t kProbeBaud = 230400;

}  // namespace trovex
