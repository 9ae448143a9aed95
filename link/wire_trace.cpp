/*
 * Turns recorded transmissions into trace lines. The baud rate alone tells which link mode's
 * framing applies, and the direction tells whether the bytes are decoded as a request or a reply.
 * A frame that does not decode still gets its line, just without the payload part.
 */
#include "link/wire_trace.h"

#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <cstdio>

namespace trovex {
namespace {

std::optional<LinkMode> linkModeAt(std::uint32_t baud) {
    for (const LinkMode mode : {LinkMode::Normal, LinkMode::Loader})
        if (linkBaud(mode) == baud) return mode;
    return std::nullopt;
}

}  // namespace

std::string hexBytes(const Bytes& bytes) {
    std::string text;
    // Two hex digits and the terminator need three of these.
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

std::string formatFrame(const WireFrame& frame) {
    char head[64];
    // The time is converted from nanoseconds to fractional milliseconds: 1,500,000 ns prints as
    // 1.500, padded to ten characters so that the columns line up.
    std::snprintf(head, sizeof head, "%10.3f ms  %s  %6u  ",
                  std::chrono::duration<double, std::milli>(frame.at).count(),
                  frame.direction == Direction::PcToBus ? "PC->bus" : "bus->PC", frame.baud);
    return head + hexBytes(frame.bytes);
}

std::optional<Bytes> framePayload(Direction direction, std::uint32_t baud, const Bytes& bytes) {
    const std::optional<LinkMode> mode = linkModeAt(baud);
    if (!mode) return std::nullopt;
    const bool loader = *mode == LinkMode::Loader;
    if (direction == Direction::PcToBus)
        return loader ? loader_frame::decodeRequest(bytes) : normal_frame::decodeRequest(bytes);
    // The tool's unframing takes the last byte for the end byte; a frame is complete only once
    // the real one has come.
    if (!loader && (bytes.empty() || bytes.back() != normal_frame::kEnd)) return std::nullopt;
    // The reply decoders give plain bytes, so an empty result stands for no payload; the request
    // decoders' result is passed on as it is.
    Bytes reply = loader ? loader_frame::decodeReply(bytes) : normal_frame::decodeReply(bytes);
    if (reply.empty()) return std::nullopt;
    return reply;
}

std::string traceLine(const WireFrame& frame, const std::optional<Bytes>& payload) {
    std::string line = formatFrame(frame);
    if (payload) line += "  | " + hexBytes(*payload);
    return line;
}

std::string traceLine(const WireFrame& frame) {
    return traceLine(frame, framePayload(frame.direction, frame.baud, frame.bytes));
}

}  // namespace trovex
