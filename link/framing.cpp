#include "link/framing.h"

#include "link/frame_bytes.h"
#include "link/link_mode.h"
#include "link/loader_escaping.h"

#include <algorithm>

namespace trovex {
namespace {

constexpr int kNormalFraming = 0;
constexpr int kLoaderFraming = 2;

namespace normal {

using namespace normal_frame;

void appendEscaped(Bytes& frame, std::uint8_t byte) {
    switch (byte) {
        case kStart:
            frame.insert(frame.end(), {kEscape, kEscapedStart});
            break;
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

std::uint8_t xorOf(Bytes::const_iterator first, Bytes::const_iterator last) {
    std::uint8_t check = 0;
    for (; first < last; ++first) check ^= *first;
    return check;
}

Bytes pack(const Bytes& payload) {
    const std::uint8_t check =
        payload.size() > kUncheckedLead ? xorOf(payload.begin() + kUncheckedLead, payload.end()) : 0;
    Bytes frame{kStart};
    for (std::uint8_t byte : payload) appendEscaped(frame, byte);
    appendEscaped(frame, check);
    frame.push_back(kEnd);
    return frame;
}

Bytes unpack(const Bytes& received) {
    // Only the last frame counts: noise and earlier frames before its start byte go.
    const auto lastStart = std::find(received.rbegin(), received.rend(), kStart);
    auto first = lastStart.base();  // received.begin() when there is no start byte
    auto last = received.end();
    if (first == last) return {};
    --last;  // the end byte, taken as it comes

    Bytes body;
    body.reserve(static_cast<std::size_t>(last - first));
    while (first != last) {
        const std::uint8_t byte = *first++;
        if (byte != kEscape) {
            body.push_back(byte);
            continue;
        }
        if (first == last) break;  // a trailing escape byte is dropped
        // An unknown code stays: the escape byte alone is dropped.
        const std::uint8_t code = *first++;
        body.push_back(unescaped(code).value_or(code));
    }

    // Two leading bytes, the reply data, the check byte.
    if (body.size() <= kUncheckedLead + 1) return {};
    const auto check = body.end() - 1;
    if (xorOf(body.begin() + kUncheckedLead, check) != *check) return {};
    return Bytes(body.begin() + kUncheckedLead, check);
}

}  // namespace normal

namespace loader {

using namespace loader_frame;

Bytes pack(const Bytes& payload) {
    Bytes body(payload.size() + 1);  // the check byte's place first
    std::copy(payload.begin(), payload.end(), body.begin() + 1);
    if (body.size() > 1) body[1] = recodedFirstByte(body[1]);
    std::uint8_t sum = kRequestSumStart;
    for (std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
    body[0] = static_cast<std::uint8_t>(-sum);
    return escapeLoaderBody(body);
}

Bytes unpack(const Bytes& received) {
    // Only the first frame counts; bytes before it become part of its body.
    const std::optional<Bytes> body = unescapeLoaderBody(received);
    if (!body) return {};

    std::uint8_t sum = kReplySumStart;
    for (std::uint8_t byte : *body) sum = static_cast<std::uint8_t>(sum + byte);
    if (sum != 0) return {};
    return Bytes(body->begin() + 1, body->end());  // a sum of 0 needs at least the check byte
}

}  // namespace loader

}  // namespace

Bytes GetPack(std::int32_t oComMode, const Bytes& payload) {
    switch (framingIndex(oComMode)) {
        case kNormalFraming:
            return normal::pack(payload);
        case kLoaderFraming:
            return loader::pack(payload);
        default:
            return {};
    }
}

Bytes UnPack(std::int32_t oComMode, const Bytes& received) {
    switch (framingIndex(oComMode)) {
        case kNormalFraming:
            return normal::unpack(received);
        case kLoaderFraming:
            return loader::unpack(received);
        default:
            return {};
    }
}

}  // namespace trovex
