#include "link/probe_verdict.h"

#include "core/decimal.h"
#include "link/converter_probe.h"
#include "link/port_opening.h"
#include "link/port_round.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace trovex {
namespace {

// The line's event byte while probing: 0x00, never waited for, as the probe sleeps instead.
constexpr std::uint8_t kUnusedEventByte = 0x00;
constexpr int kProbeAnswerWaitMs = 220;
constexpr std::size_t kShortestAnswer = 10;

// The serial number follows the identification text at a fixed place.
constexpr std::size_t kSerialOffset = 15;
constexpr std::size_t kSerialLength = 5;
// The mode digit follows the word and one separator.
constexpr std::size_t kModeDigitDistance = 5;

constexpr int kModeNormal = 0;

// The converter mode stated in a probe answer, if it states one.
std::optional<int> modeInAnswer(std::string_view answer) {
    if (answer.find(kConverterIdentification) == std::string_view::npos) return std::nullopt;
    if (answer.size() < kSerialOffset + kSerialLength) return std::nullopt;
    // Blanks may pad the serial number's field on the left.
    const std::optional<long long> serial =
        readDecimal(answer.substr(kSerialOffset, kSerialLength), {.blanksBefore = " ", .sign = true}).number();
    if (!serial || *serial < 1) return std::nullopt;

    // Without the word the place counts from -1, as a failed search leaves it.
    const std::size_t word = answer.find(kConverterModeWord);
    const std::size_t digitAt = word == std::string_view::npos ? kModeDigitDistance - 1 : word + kModeDigitDistance;
    if (digitAt >= answer.size()) return std::nullopt;
    const char digit = answer[digitAt];
    if (digit < '0' || digit > '9') return std::nullopt;
    return digit - '0';
}

// Asks a converter to identify itself; a port failure counts as no answer.
ProbeVerdict askMode(SerialFacility& serial, SerialPort& port) {
    try {
        port.purge(PurgeTxClear | PurgeRxClear);
        port.bytesWaiting();  // clears the port's errors
        port.write(kProbe);
        serial.sleep(kProbeAnswerWaitMs);
        if (port.bytesWaiting() < kShortestAnswer) return ProbeVerdict::NoAnswer;
        const Bytes answer = takeWaiting(port);
        // One character per byte; the searched words are plain ASCII.
        const std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
        const std::optional<int> mode = modeInAnswer(text);
        if (!mode) return ProbeVerdict::NoAnswer;
        return *mode == kModeNormal ? ProbeVerdict::ModeNormal : ProbeVerdict::OtherMode;
    } catch (const SerialError&) {
        return ProbeVerdict::NoAnswer;
    }
}

ProbeVerdict refusedAt(OpenStep step) {
    switch (step) {
        case OpenStep::Open:
            return ProbeVerdict::CannotOpen;
        case OpenStep::SetLine:
            return ProbeVerdict::CannotSetSpeed;
        case OpenStep::SetReadsReturnAtOnce:
            break;
    }
    return ProbeVerdict::CannotSetTimeouts;
}

}  // namespace

ProbeVerdict probeConverter(SerialFacility& serial, const std::string& portName) {
    if (portName.find('\\') != std::string::npos) return ProbeVerdict::BadPortName;
    const PortOpening opening = openPort(serial, portName, {kProbeBaud, kUnusedEventByte});
    if (const auto* refused = std::get_if<PortRefused>(&opening)) return refusedAt(refused->step);
    return askMode(serial, *std::get<std::unique_ptr<SerialPort>>(opening));
}

}  // namespace trovex
