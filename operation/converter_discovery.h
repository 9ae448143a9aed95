#pragma once

#include "core/operator.h"
#include "link/ports_to_probe.h"
#include "link/serial_facility.h"

#include <string>
#include <vector>

namespace trovex {

// Probes every serial port the system offers for a converter and gives the ports usable in
// mode "Normal" (or with an older converter that does not answer the probe), in the system's
// order; writes one log-view line per port and a summary. The front end fills its port list
// from what it gives.
std::vector<std::string> discoverConverters(Operator& op, SerialFacility& serial);
// The same, probing `alsoProbe` after the system's ports: ports the operator named, local or
// on the network, that the system does not list already, as `identityOf` tells (see portsToProbe).
std::vector<std::string> discoverConverters(Operator& op, SerialFacility& serial,
                                            const std::vector<std::string>& alsoProbe,
                                            const PortIdentityOf& identityOf = {});

}  // namespace trovex
