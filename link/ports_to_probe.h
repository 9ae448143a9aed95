#pragma once

#include "link/serial_facility.h"

#include <functional>
#include <string>
#include <vector>

namespace trovex {

// A port to probe: its name in the list it came from, and the name it opens by.
struct ProbedPort {
    std::string listedAs;
    std::string name;
};

// What a port's name leads to: two names with one identity name one port.
using PortIdentityOf = std::function<std::string(const std::string& name)>;

// The system's ports, or COM1 to COM16 when it lists none, then each of `named` the system does
// not list under another name: ports the operator named, local or on the network. A name is
// listed when its identity is a listed port's; without `identityOf`, the path it opens is its
// identity.
std::vector<ProbedPort> portsToProbe(SerialFacility& serial, const std::vector<std::string>& named,
                                     const PortIdentityOf& identityOf = {});

}  // namespace trovex
