/*
 * Backs the benchmark with Linux serial ports; the caller owns each new facility.
 */
#include "bench/system_serial.h"

#include "link/linux/linux_serial_facility.h"

namespace trovex {

std::unique_ptr<SerialFacility> systemSerialFacility() { return std::make_unique<LinuxSerialFacility>(); }

}  // namespace trovex
