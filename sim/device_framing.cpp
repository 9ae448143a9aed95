#include "sim/device_framing.h"

#include "link/frame_bytes.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/loader_escaping.h"

#include <algorithm>
#include <numeric>

namespace trovex::sim {
namespace {

std::uint8_t sumOf(std::uint8_t base, const Bytes& bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), unsigned{base}));
}

std::uint8_t xorFrom(const Bytes& bytes, std::size_t first) {
    std::uint8_t check = 0;
    for (std::size_t i = first; i < bytes.size(); ++i) check ^= bytes[i];
    return check;
}

}  // namespace

Bytes encodeNormalReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck) {
    Bytes payload = data;
    payload.insert(payload.begin(), {lead0, lead1});
    Bytes frame = GetPack(cmNormal, payload);
    if (badCheck) {
        // The check byte stands before the end byte, escaped when it is 0xFA, 0xF5 or 0xFF;
        // 0x00 and 0x01 need no escape, and one of them differs from it.
        const std::size_t endIndex = frame.size() - 1;
        const bool escaped = frame[endIndex - 2] == normal_frame::kEscape;
        const std::size_t checkIndex = endIndex - (escaped ? 2 : 1);
        const std::uint8_t wrong = xorFrom(data, 0) == 0x00 ? 0x01 : 0x00;
        frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(checkIndex),
                    frame.begin() + static_cast<std::ptrdiff_t>(endIndex));
        frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(checkIndex), wrong);
    }
    return frame;
}

Bytes encodeLoaderReply(const Bytes& payload, bool badCheck) {
    Bytes body(payload.size() + 1);  // the check byte first
    std::copy(payload.begin(), payload.end(), body.begin() + 1);
    body[0] = static_cast<std::uint8_t>(-sumOf(loader_frame::kReplySumStart, payload) + (badCheck ? 1 : 0));
    return escapeLoaderBody(body);
}

}  // namespace trovex::sim
