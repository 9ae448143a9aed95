#include "link/ports_to_probe.h"

#include <algorithm>
#include <string_view>

namespace trovex {
namespace {

constexpr int kFallbackPortCount = 16;
// A fallback entry is listed as "/COMn": the "/" marks it, and it opens by the name after it.
constexpr std::string_view kFallbackEntryPrefix = "/COM";

std::vector<PortCandidate> candidates(SerialFacility& serial) {
    std::vector<PortCandidate> list = serial.portCandidates();
    if (!list.empty()) return list;
    for (int number = 1; number <= kFallbackPortCount; ++number) {
        list.push_back({std::string(kFallbackEntryPrefix) + std::to_string(number), {}});
    }
    return list;
}

// A fallback entry names its port after the "/"; a system entry's data is its port name.
std::string portNameOf(const PortCandidate& candidate) {
    if (candidate.name.starts_with('/')) return candidate.name.substr(1);
    return candidate.data;
}

}  // namespace

std::vector<ProbedPort> portsToProbe(SerialFacility& serial, const std::vector<std::string>& named,
                                     const PortIdentityOf& identityOf) {
    const PortIdentityOf identity =
        identityOf ? identityOf : [&serial](const std::string& name) { return serial.portPath(name); };
    std::vector<ProbedPort> ports;
    for (const PortCandidate& candidate : candidates(serial)) ports.push_back({candidate.name, portNameOf(candidate)});
    for (const std::string& name : named) {
        const std::string sought = identity(name);
        const bool listed = std::any_of(ports.begin(), ports.end(),
                                        [&](const ProbedPort& port) { return identity(port.name) == sought; });
        if (!listed) ports.push_back({name, name});
    }
    return ports;
}

}  // namespace trovex
