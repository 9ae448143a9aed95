#pragma once

#include "core/bytes.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace trovex {

// The frame trace: one line per transmission on the serial line, as trovex-sim records the
// simulated bus and as the tool records its own port (tracing_serial.h).

enum class Direction { PcToBus, BusToPc };

// A write of the PC, or bytes from the bus (a device's answer as the simulator sends it, or
// one read of the PC's port). `at` counts from the start of the trace.
struct WireFrame {
    Direction direction;
    std::chrono::nanoseconds at;
    std::uint32_t baud;
    Bytes bytes;
};

// "FA 20 05" style.
std::string hexBytes(const Bytes& bytes);
// Time in ms, direction, speed, hex bytes.
std::string formatFrame(const WireFrame& frame);

// The payload of complete frame `bytes` in the framing the link modes use at `baud` (normal
// frames at 19200, loader frames at 256000); nothing at other speeds or when it does not decode.
std::optional<Bytes> framePayload(Direction direction, std::uint32_t baud, const Bytes& bytes);

// The frame's line, then "  | " and `payload` when there is one.
std::string traceLine(const WireFrame& frame, const std::optional<Bytes>& payload);
// The frame's line with the payload its own bytes decode to.
std::string traceLine(const WireFrame& frame);

}  // namespace trovex
