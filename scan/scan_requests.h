#pragma once

#include "core/bytes.h"
#include "core/controller_numbers.h"

#include <cstdint>

namespace trovex {

// Command byte of the bus scan's requests.
constexpr std::uint8_t cmdScan = 0xFC;
// Device type of a Torvo-Net converter, which carries a sub-network of controllers of its own;
// its sub-network requests begin with it.
constexpr std::uint8_t kTorvoNetType = 0x27;

// Every device whose serial number lies in [low, high] answers; nobody answers a window whose
// low bound lies above its high bound.
Bytes rqRange(std::uint16_t low, std::uint16_t high);
// The window nobody answers: a quiet line stays silent on it.
Bytes rqQuietLine();

// Whether the Torvo-Net converter's list of controllers is ready, and how long it is.
Bytes rqSubnetState(SerialNo serialNo);
// Entry `entry` (1 upwards) of that list: a controller's serial number.
Bytes rqSubnetEntry(SerialNo serialNo, std::uint8_t entry);

}  // namespace trovex
