#pragma once

#include "link/serial_facility.h"

#include <optional>
#include <string>

namespace trovex::cli {

// What two names of one port have in common: a network port's host and port number (either
// protocol reaches the same server port), a local port's device number, else its path made
// canonical. Two buses with one identity would fight over one line.
std::string portIdentity(const SerialFacility& serial, const std::string& name);

// The device number of a character device at `path`; none for anything else or on a system
// without them.
std::optional<unsigned long long> characterDeviceNumber(const std::string& path);

}  // namespace trovex::cli
