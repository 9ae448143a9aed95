/*
 * Turns a port name into a device path by its form alone, without checking that the device exists.
 */
#include "link/linux/port_path.h"

#include "link/com_port_number.h"

namespace trovex {

std::string linuxPortPath(const std::string& portName) {
    if (portName.find('/') != std::string::npos) return portName;
    // The test for n > 0 also keeps the unsigned n - 1 from wrapping.
    if (const unsigned n = comPortNumber(portName); n > 0) return "/dev/ttyS" + std::to_string(n - 1);
    return "/dev/" + portName;
}

}  // namespace trovex
