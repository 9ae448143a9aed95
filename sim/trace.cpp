/*
 * Formats a frame as text and adds its payload when the decoder for its speed and direction
 * accepts it.
 */
#include "sim/trace.h"

#include "link/framing.h"
#include "link/link_mode.h"
#include "sim/device_framing.h"

#include <optional>

namespace trovex::sim {
namespace {

// A speed that belongs to neither mode gives nothing, and the trace line then ends after the
// frame.
std::optional<std::int32_t> linkModeAt(std::uint32_t baud) {
    for (const std::int32_t mode : {cmNormal, cmLoader})
        if (kSpeedTable[speedIndex(mode)] == baud) return mode;
    return std::nullopt;
}

std::optional<Bytes> decodedPayload(const WireFrame& frame) {
    const std::optional<std::int32_t> mode = linkModeAt(frame.baud);
    if (!mode) return std::nullopt;
    // Requests and replies go through different decoders, so the direction counts as well as the
    // speed.
    if (frame.direction == Direction::PcToBus)
        return *mode == cmLoader ? decodeLoaderRequest(frame.bytes) : decodeNormalRequest(frame.bytes);
    // An empty result counts as not decoded.
    Bytes reply = UnPack(*mode, frame.bytes);
    if (reply.empty()) return std::nullopt;
    return reply;
}

}  // namespace

std::string traceLine(const WireFrame& frame) {
    std::string line = formatFrame(frame);
    if (const std::optional<Bytes> payload = decodedPayload(frame)) line += "  | " + hexBytes(*payload);
    return line;
}

}  // namespace trovex::sim
