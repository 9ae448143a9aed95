#include "operation/converter_discovery.h"

#include "link/ports_to_probe.h"
#include "link/probe_verdict.h"

#include <string>
#include <vector>

namespace trovex {
namespace {

// The port's line for its verdict.
std::string verdictLine(const Operator& op, const ProbedPort& probed, ProbeVerdict verdict) {
    const std::string& name = probed.name;
    switch (verdict) {
        case ProbeVerdict::ModeNormal:
            return name + op.text(TextId::converterNormal);
        case ProbeVerdict::OtherMode:
            return name + op.text(TextId::converterNotNormal);
        case ProbeVerdict::NoAnswer:
            return name + op.text(TextId::converterOld);
        case ProbeVerdict::BadPortName:
            return op.text(TextId::badPortName) + probed.listedAs + "\" -> \"" + name + "\"";
        case ProbeVerdict::CannotOpen:
            return name + op.text(TextId::cannotOpenPort);
        case ProbeVerdict::CannotSetSpeed:
            return name + op.text(TextId::cannotSetSpeed);
        case ProbeVerdict::CannotSetTimeouts:
            break;
    }
    // Its line was set, so it may still serve an older converter.
    return name + op.text(TextId::cannotSetTimeouts) + op.text(TextId::converterOld);
}

// Whether an operation can use the port: any that took the probe's line, but for a converter
// switched to another mode.
bool usable(ProbeVerdict verdict) {
    return verdict == ProbeVerdict::ModeNormal || verdict == ProbeVerdict::NoAnswer ||
           verdict == ProbeVerdict::CannotSetTimeouts;
}

// One port's verdict line; adds the port to `usablePorts` when an operation can use it.
void examine(Operator& op, SerialFacility& serial, const ProbedPort& probed, std::vector<std::string>& usablePorts) {
    const ProbeVerdict verdict = probeConverter(serial, probed.name);
    if (usable(verdict)) usablePorts.push_back(probed.name);
    op.addLine(verdictLine(op, probed, verdict));
}

}  // namespace

std::vector<std::string> discoverConverters(Operator& op, SerialFacility& serial) {
    return discoverConverters(op, serial, {});
}

std::vector<std::string> discoverConverters(Operator& op, SerialFacility& serial,
                                            const std::vector<std::string>& alsoProbe,
                                            const PortIdentityOf& identityOf) {
    op.clearLog();
    op.processMessages();

    std::vector<std::string> usablePorts;
    for (const ProbedPort& port : portsToProbe(serial, alsoProbe, identityOf)) examine(op, serial, port, usablePorts);

    if (!usablePorts.empty()) {
        op.addLine("\r\n" + op.text(TextId::availableConverters) + std::to_string(usablePorts.size()) +
                   op.text(TextId::availableConvertersEnd));
    } else {
        op.addLine(op.text(TextId::noConverters));
    }
    return usablePorts;
}

}  // namespace trovex
