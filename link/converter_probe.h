#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <string_view>

namespace trovex {

// The request that makes a converter identify itself, and the speed it listens for it at;
// the tool's discovery and the simulated converter share them.
inline const Bytes kProbe{0xC8, 0x0D, 0xC8, 0x0D};
constexpr std::uint32_t kProbeBaud = 230400;

// The words of its answer ("K640-Torvo S/N:01207 Mode 0"), the same in every language.
constexpr std::string_view kConverterIdentification = "K640-Torvo S/N:";
constexpr std::string_view kConverterModeWord = "Mode";

}  // namespace trovex
