#pragma once

#include "link/serial_facility.h"

#include <memory>

namespace trovex {

// The serial facility of the system the benchmark is built for.
std::unique_ptr<SerialFacility> systemSerialFacility();

}  // namespace trovex
