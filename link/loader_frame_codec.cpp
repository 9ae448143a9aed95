#include "link/loader_frame_codec.h"

#include <numeric>

namespace trovex::loader_frame {
namespace {

constexpr std::uint8_t kEscape = 0xDB;
constexpr std::uint8_t kEscapedEnd = 0xDC;
constexpr std::uint8_t kEscapedEscape = 0xDD;
// The bootloader's checks start from different sums in the two directions.
constexpr std::uint8_t kRequestSumStart = 0x55;
constexpr std::uint8_t kReplySumStart = 0xAA;
// A request's first byte is recoded so it never collides with the bootloader's own bytes:
// shifted up, or this code when it is below the low limit.
constexpr std::uint8_t kLowFirstByte = 0x20;
constexpr std::uint8_t kFirstByteShift = 0x50;
constexpr std::uint8_t kLowFirstByteCode = 0x61;
// The only low first byte the tool sends; the code reads back as it.
constexpr std::uint8_t kLowFirstByteSent = 0x01;

std::uint8_t sumOf(std::uint8_t start, const Bytes& bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), unsigned{start}));
}

void appendEscaped(Bytes& frame, std::uint8_t byte) {
    switch (byte) {
        case kEnd:
            frame.insert(frame.end(), {kEscape, kEscapedEnd});
            break;
        case kEscape:
            frame.insert(frame.end(), {kEscape, kEscapedEscape});
            break;
        default:
            frame.push_back(byte);
    }
}

// The check byte first, then the payload, escaped; then the end byte. The check brings the
// sum from `sumStart` over the whole body to 0; `checkOffset` puts it off for a faulty device.
Bytes frameOf(std::uint8_t sumStart, const Bytes& payload, std::uint8_t checkOffset = 0) {
    Bytes frame;
    frame.reserve(payload.size() + 2);
    appendEscaped(frame, static_cast<std::uint8_t>(-sumOf(sumStart, payload) + checkOffset));
    for (std::uint8_t byte : payload) appendEscaped(frame, byte);
    frame.push_back(kEnd);
    return frame;
}

// The body of the frame the bytes begin with, its escapes undone, when its sum from
// `sumStart` holds; none when the end byte is missing or an escape byte is last or followed
// by an unknown code. Bytes after the end byte are not read.
std::optional<Bytes> checkedBody(std::uint8_t sumStart, const Bytes& received) {
    Bytes body;
    for (auto it = received.begin(); it != received.end(); ++it) {
        if (*it == kEnd) {
            if (sumOf(sumStart, body) != 0) return std::nullopt;
            return body;
        }
        if (*it != kEscape) {
            body.push_back(*it);
            continue;
        }
        if (++it == received.end()) return std::nullopt;
        if (*it == kEscapedEnd)
            body.push_back(kEnd);
        else if (*it == kEscapedEscape)
            body.push_back(kEscape);
        else
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Bytes encodeRequest(const Bytes& payload) {
    Bytes recoded = payload;
    if (!recoded.empty()) {
        std::uint8_t& first = recoded.front();
        first = first >= kLowFirstByte ? static_cast<std::uint8_t>(first + kFirstByteShift) : kLowFirstByteCode;
    }
    return frameOf(kRequestSumStart, recoded);
}

Bytes decodeReply(const Bytes& received) {
    // A sum of 0 needs at least the check byte.
    const std::optional<Bytes> body = checkedBody(kReplySumStart, received);
    if (!body) return {};
    return Bytes(body->begin() + 1, body->end());
}

std::optional<Bytes> decodeRequest(const Bytes& write) {
    const std::optional<Bytes> body = checkedBody(kRequestSumStart, write);
    if (!body || body->size() < 2) return std::nullopt;
    Bytes payload(body->begin() + 1, body->end());
    std::uint8_t& first = payload.front();
    first = first == kLowFirstByteCode ? kLowFirstByteSent : static_cast<std::uint8_t>(first - kFirstByteShift);
    return payload;
}

Bytes encodeReply(const Bytes& payload, bool badCheck) { return frameOf(kReplySumStart, payload, badCheck ? 1 : 0); }

}  // namespace trovex::loader_frame
