#include "link/converter_discovery.h"

#include "core/decimal.h"
#include "link/converter_probe.h"
#include "link/port_round.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {
namespace {

constexpr int kFallbackPortCount = 16;
// The line's event byte while probing: 0x00, never waited for, as the probe sleeps instead.
constexpr std::uint8_t kUnusedEventByte = 0x00;
constexpr int kProbeAnswerWaitMs = 220;
constexpr std::size_t kShortestAnswer = 10;

// The serial number follows the identification text at a fixed place.
constexpr std::size_t kSerialOffset = 15;
constexpr std::size_t kSerialLength = 5;
// The mode digit follows the word and one separator.
constexpr std::size_t kModeDigitDistance = 5;

constexpr int kModeUnknown = -1;
constexpr int kModeNormal = 0;

std::vector<PortCandidate> candidates(const Operator& op, SerialFacility& serial) {
    std::vector<PortCandidate> list = serial.portCandidates();
    if (!list.empty()) return list;
    for (int number = 1; number <= kFallbackPortCount; ++number) {
        list.push_back({op.text(TextId::comPortPrefix) + std::to_string(number), {}});
    }
    return list;
}

// A fallback entry names its port after the "/"; a system entry's data is its port name.
std::string portNameOf(const PortCandidate& candidate) {
    if (candidate.name.starts_with('/')) return candidate.name.substr(1);
    return candidate.data;
}

// A port to probe: its name in the list it came from, and the name it opens by.
struct ProbedPort {
    std::string listedAs;
    std::string name;
};

// The system's ports, then each named one the system does not list under another name.
std::vector<ProbedPort> portsToProbe(const Operator& op, SerialFacility& serial,
                                     const std::vector<std::string>& named) {
    std::vector<ProbedPort> ports;
    for (const PortCandidate& candidate : candidates(op, serial))
        ports.push_back({candidate.name, portNameOf(candidate)});
    for (const std::string& name : named) {
        const std::string path = serial.portPath(name);
        const bool listed = std::any_of(ports.begin(), ports.end(),
                                        [&](const ProbedPort& port) { return serial.portPath(port.name) == path; });
        if (!listed) ports.push_back({name, name});
    }
    return ports;
}

// The converter mode stated in a probe answer, or kModeUnknown.
int modeInAnswer(std::string_view answer, const std::string& identification, const std::string& modeWord) {
    if (answer.find(identification) == std::string_view::npos) return kModeUnknown;
    if (answer.size() < kSerialOffset + kSerialLength) return kModeUnknown;
    // Blanks may pad the serial number's field on the left.
    const std::optional<long long> serial =
        readDecimal(answer.substr(kSerialOffset, kSerialLength), {.blanksBefore = " ", .sign = true}).number();
    if (!serial || *serial < 1) return kModeUnknown;

    // Without the word the place counts from -1, as a failed search leaves it.
    const std::size_t word = answer.find(modeWord);
    const std::size_t digitAt = word == std::string_view::npos ? kModeDigitDistance - 1 : word + kModeDigitDistance;
    if (digitAt >= answer.size()) return kModeUnknown;
    const char digit = answer[digitAt];
    if (digit < '0' || digit > '9') return kModeUnknown;
    return digit - '0';
}

// Asks a converter to identify itself; a port failure counts as no answer.
int probeMode(const Operator& op, SerialFacility& serial, SerialPort& port) {
    try {
        port.purge(PurgeTxClear | PurgeRxClear);
        port.bytesWaiting();  // clears the port's errors
        port.write(kProbe);
        serial.sleep(kProbeAnswerWaitMs);
        if (port.bytesWaiting() < kShortestAnswer) return kModeUnknown;
        const Bytes answer = takeWaiting(port);
        // One character per byte; the searched words are plain ASCII.
        const std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
        return modeInAnswer(text, op.text(TextId::converterIdWord), op.text(TextId::converterModeWord));
    } catch (const SerialError&) {
        return kModeUnknown;
    }
}

// One port's verdict line; adds the port to `usable` when an operation can use it.
void examine(Operator& op, SerialFacility& serial, const ProbedPort& probed, std::vector<std::string>& usable) {
    const std::string& portName = probed.name;
    if (portName.find('\\') != std::string::npos) {
        op.addLine(op.text(TextId::badPortName) + probed.listedAs + "\" -> \"" + portName + "\"");
        return;
    }

    std::string line = portName;
    int mode = kModeUnknown;
    bool opened = false;
    {
        std::unique_ptr<SerialPort> port;
        // The line names the step that failed.
        TextId failedStep = TextId::cannotOpenPort;
        try {
            port = serial.open(portName);
            failedStep = TextId::cannotSetSpeed;
            port->setLine({kProbeBaud, kUnusedEventByte});
            opened = true;
            failedStep = TextId::cannotSetTimeouts;
            port->setReadsReturnAtOnce();
            mode = probeMode(op, serial, *port);
        } catch (const SerialError&) {
            line += op.text(failedStep);
        }
    }  // the port is closed before the verdict, as before the next port is opened

    if (opened) {
        if (mode == kModeUnknown || mode == kModeNormal) {
            usable.push_back(portName);
            line += op.text(mode == kModeNormal ? TextId::converterNormal : TextId::converterOld);
        } else {
            line += op.text(TextId::converterNotNormal);
        }
    }
    op.addLine(line);
}

}  // namespace

std::vector<std::string> discoverConverters(Operator& op, SerialFacility& serial) {
    return discoverConverters(op, serial, {});
}

std::vector<std::string> discoverConverters(Operator& op, SerialFacility& serial,
                                            const std::vector<std::string>& alsoProbe) {
    op.clearLog();
    op.processMessages();

    std::vector<std::string> usable;
    for (const ProbedPort& port : portsToProbe(op, serial, alsoProbe)) examine(op, serial, port, usable);

    if (!usable.empty()) {
        op.addLine("\r\n" + op.text(TextId::availableConverters) + std::to_string(usable.size()) +
                   op.text(TextId::availableConvertersEnd));
    } else {
        op.addLine(op.text(TextId::noConverters));
    }
    return usable;
}

}  // namespace trovex
