#include "link/converter_discovery.h"

#include "link/converter_probe.h"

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

std::vector<PortCandidate> candidates(OperationContext& ctx) {
    std::vector<PortCandidate> list = ctx.serial.portCandidates();
    if (!list.empty()) return list;
    for (int number = 1; number <= kFallbackPortCount; ++number) {
        list.push_back({ctx.window.text(IDS_85) + std::to_string(number), {}});
    }
    return list;
}

// A fallback entry names its port after the "/"; a system entry's data is its port name.
std::string portNameOf(const PortCandidate& candidate) {
    if (candidate.name.starts_with('/')) return candidate.name.substr(1);
    return candidate.data;
}

// Reads the text as a whole as a decimal integer: leading blanks, an optional
// sign, then digits only.
std::optional<long> strictInteger(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    long value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The converter mode stated in a probe answer, or kModeUnknown.
int modeInAnswer(std::string_view answer, const std::string& identification, const std::string& modeWord) {
    if (answer.find(identification) == std::string_view::npos) return kModeUnknown;
    if (answer.size() < kSerialOffset + kSerialLength) return kModeUnknown;
    const std::optional<long> serial = strictInteger(answer.substr(kSerialOffset, kSerialLength));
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
int probeMode(OperationContext& ctx, SerialPort& port) {
    try {
        port.purge(PurgeTxClear | PurgeRxClear);
        port.bytesWaiting();  // clears the port's errors
        port.write(kProbe);
        ctx.serial.sleep(kProbeAnswerWaitMs);
        const std::size_t waiting = port.bytesWaiting();
        if (waiting < kShortestAnswer) return kModeUnknown;
        const Bytes answer = port.read(waiting);
        // One character per byte; the searched words are plain ASCII.
        const std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
        return modeInAnswer(text, ctx.window.text(IDS_89), ctx.window.text(IDS_90));
    } catch (const SerialError&) {
        return kModeUnknown;
    }
}

void examine(OperationContext& ctx, const PortCandidate& candidate) {
    Window& window = ctx.window;
    const std::string portName = portNameOf(candidate);
    if (portName.find('\\') != std::string::npos) {
        window.addLine(window.text(IDS_86) + candidate.name + "\" -> \"" + portName + "\"");
        return;
    }

    std::string line = portName;
    int mode = kModeUnknown;
    bool usable = false;
    {
        PortFailure failure;
        const std::unique_ptr<SerialPort> port = ctx.serial.open(portName, failure);
        if (!port) {
            line += window.text(IDS_94);
        } else if (!port->setLine({kProbeBaud, kUnusedEventByte}, failure)) {
            line += window.text(IDS_87);
        } else {
            usable = true;
            if (port->setReadsReturnAtOnce(failure)) {
                mode = probeMode(ctx, *port);
            } else {
                line += window.text(IDS_88);
            }
        }
    }  // the port is closed before the verdict, as before the next port is opened

    if (usable) {
        if (mode == kModeUnknown || mode == kModeNormal) {
            window.addPort(portName);
            line += window.text(mode == kModeNormal ? IDS_91 : IDS_92);
        } else {
            line += window.text(IDS_93);
        }
    }
    window.addLine(line);
}

}  // namespace

void rescanConverters(OperationContext& ctx, bool startedByOperator) {
    Window& window = ctx.window;
    window.clearPorts();
    window.clearLog();
    window.processMessages();

    for (const PortCandidate& candidate : candidates(ctx)) examine(ctx, candidate);

    if (window.portCount() > 0) {
        window.selectFirstPort();
        window.addLine("\r\n" + window.text(IDS_95) + std::to_string(window.portCount()) + window.text(IDS_96));
    } else {
        window.addLine(window.text(IDS_97));
    }
    if (startedByOperator) window.focusPorts();
}

}  // namespace trovex
