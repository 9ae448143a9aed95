#pragma once

#include "core/bytes.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <optional>

namespace trovex::sim {

// The answer rule of the bus scan's range search: a device whose serial number lies in the
// window of a range request answers, with one byte nobody decodes. One byte, so that a listen
// that ends on it reads it whole and the next listen hears nothing of it. Nothing for any other
// request, or a device outside the window.
std::optional<DeviceAnswer> answerToRange(const Bytes& request, std::uint16_t serialNo);

}  // namespace trovex::sim
