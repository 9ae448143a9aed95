#pragma once

#include <string>

namespace trovex {

// The device path of a port name: a name with '/' is a path, COMn is
// /dev/ttyS(n-1), any other name lives in /dev.
std::string linuxPortPath(const std::string& portName);

}  // namespace trovex
