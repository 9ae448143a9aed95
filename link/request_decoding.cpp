/*
 * Recovers the payload from a written request in the normal or the loader format. Both decoders
 * undo the escaping, then verify the check, and give nullopt as soon as a step fails.
 */
#include "link/request_decoding.h"

#include "link/frame_bytes.h"
#include "link/loader_escaping.h"

#include <algorithm>
#include <numeric>

namespace trovex {
namespace {

// The only low first byte the tool sends in a loader request; the rest go out shifted.
constexpr std::uint8_t kLowLoaderFirstByte = 0x01;

// Gives 0 when `first` is at or past the end.
std::uint8_t xorFrom(const Bytes& bytes, std::size_t first) {
    std::uint8_t check = 0;
    for (std::size_t i = first; i < bytes.size(); ++i) check ^= bytes[i];
    return check;
}

}  // namespace

std::optional<Bytes> decodeNormalRequest(const Bytes& write) {
    // Searching backwards picks the last start byte, so anything written before that frame is
    // ignored.
    const auto start = std::find(write.rbegin(), write.rend(), normal_frame::kStart);
    if (start == write.rend()) return std::nullopt;
    const auto first = start.base();  // just after the start byte
    const auto end = std::find(first, write.end(), normal_frame::kEnd);
    if (end == write.end()) return std::nullopt;
    Bytes body;
    for (auto it = first; it != end; ++it) {
        if (*it != normal_frame::kEscape) {
            body.push_back(*it);
            continue;
        }
        // An escape with no byte after it before the end byte makes the frame invalid.
        if (++it == end) return std::nullopt;
        const std::optional<std::uint8_t> byte = normal_frame::unescaped(*it);
        if (!byte) return std::nullopt;
        body.push_back(*byte);
    }
    if (body.empty()) return std::nullopt;
    const std::uint8_t check = body.back();
    body.pop_back();
    // The leading kUncheckedLead bytes are left out of the XOR but stay in the returned body.
    if (xorFrom(body, normal_frame::kUncheckedLead) != check) return std::nullopt;
    return body;
}

std::optional<Bytes> decodeLoaderRequest(const Bytes& write) {
    const std::optional<Bytes> body = unescapeLoaderBody(write);
    // Two bytes are the least that leave a payload byte to index below.
    if (!body || body->size() < 2) return std::nullopt;
    const auto sum = std::accumulate(body->begin(), body->end(), unsigned{loader_frame::kRequestSumStart});
    // Only the low eight bits count: a total of 0x200 passes, 0x201 does not.
    if (static_cast<std::uint8_t>(sum) != 0) return std::nullopt;
    // The first body byte counts in the sum but is not part of the payload.
    Bytes payload(body->begin() + 1, body->end());
    payload[0] = payload[0] == loader_frame::kLowFirstByteCode
                     ? kLowLoaderFirstByte
                     : static_cast<std::uint8_t>(payload[0] - loader_frame::kFirstByteShift);
    return payload;
}

}  // namespace trovex
