/*
 * Backs the benchmark with Windows serial ports; the caller owns each new facility.
 */
#include "bench/system_serial.h"

#include "link/windows/windows_serial_facility.h"

namespace trovex {

std::unique_ptr<SerialFacility> systemSerialFacility() { return std::make_unique<WindowsSerialFacility>(); }

}  // namespace trovex
