#include "link/normal_frame_codec.h"

#include <algorithm>
#include <cstddef>

namespace trovex::normal_frame {
namespace {

constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kEscape = 0xFF;
// After the escape byte, codes 1, 2, 3 stand for the start, end and escape bytes.
constexpr std::uint8_t kEscapedStart = 0x01;
constexpr std::uint8_t kEscapedEnd = 0x02;
constexpr std::uint8_t kEscapedEscape = 0x03;
// The check covers neither the request's nor the reply's first two bytes.
constexpr std::size_t kUncheckedLead = 2;

// The byte an escape code stands for; none for an unknown code.
std::optional<std::uint8_t> unescaped(std::uint8_t code) {
    switch (code) {
        case kEscapedStart:
            return kStart;
        case kEscapedEnd:
            return kEnd;
        case kEscapedEscape:
            return kEscape;
        default:
            return std::nullopt;
    }
}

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

// How the bytes between the start and the end byte are read back. A device reads strictly:
// a frame with an escape byte last or an unknown code is not for it. The tool's reply
// unframing is lenient: it drops a trailing escape byte and keeps an unknown code.
enum class Reading { Strict, Lenient };

std::optional<Bytes> unescape(Bytes::const_iterator first, Bytes::const_iterator last, Reading reading) {
    const bool strict = reading == Reading::Strict;
    Bytes body;
    body.reserve(static_cast<std::size_t>(last - first));
    while (first != last) {
        const std::uint8_t byte = *first++;
        if (byte != kEscape) {
            body.push_back(byte);
            continue;
        }
        if (first == last) {
            if (strict) return std::nullopt;
            break;
        }
        const std::uint8_t code = *first++;
        const std::optional<std::uint8_t> decoded = unescaped(code);
        if (!decoded && strict) return std::nullopt;
        body.push_back(decoded.value_or(code));
    }
    return body;
}

// The check byte of a payload in [first, last).
std::uint8_t checkOf(Bytes::const_iterator first, Bytes::const_iterator last) {
    std::uint8_t check = 0;
    if (last - first <= static_cast<std::ptrdiff_t>(kUncheckedLead)) return check;
    for (first += kUncheckedLead; first != last; ++first) check ^= *first;
    return check;
}

// A frame body ends in the check byte of the payload before it.
bool checkHolds(const Bytes& body) { return !body.empty() && checkOf(body.begin(), body.end() - 1) == body.back(); }

Bytes frameOf(const Bytes& payload, std::uint8_t check) {
    Bytes frame{kStart};
    for (std::uint8_t byte : payload) appendEscaped(frame, byte);
    appendEscaped(frame, check);
    frame.push_back(kEnd);
    return frame;
}

}  // namespace

Bytes encodeRequest(const Bytes& payload) { return frameOf(payload, checkOf(payload.begin(), payload.end())); }

Bytes decodeReply(const Bytes& received) {
    // Only the last frame counts: noise and earlier frames before its start byte go.
    const auto first = std::find(received.rbegin(), received.rend(), kStart).base();
    if (first == received.end()) return {};
    const Bytes body = *unescape(first, received.end() - 1, Reading::Lenient);  // a lenient reading always gives one

    // Two leading bytes, the reply data, the check byte.
    if (body.size() <= kUncheckedLead + 1 || !checkHolds(body)) return {};
    return Bytes(body.begin() + kUncheckedLead, body.end() - 1);
}

std::optional<Bytes> decodeRequest(const Bytes& write) {
    const auto start = std::find(write.rbegin(), write.rend(), kStart);
    if (start == write.rend()) return std::nullopt;
    const auto first = start.base();
    const auto end = std::find(first, write.end(), kEnd);
    if (end == write.end()) return std::nullopt;
    std::optional<Bytes> body = unescape(first, end, Reading::Strict);
    if (!body || !checkHolds(*body)) return std::nullopt;
    body->pop_back();
    return body;
}

Bytes encodeReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck) {
    Bytes payload{lead0, lead1};
    payload.insert(payload.end(), data.begin(), data.end());
    const std::uint8_t check = checkOf(payload.begin(), payload.end());
    // 0x00 and 0x01 need no escape, and one of them is wrong.
    const std::uint8_t wrongCheck = check == 0x00 ? 0x01 : 0x00;
    return frameOf(payload, badCheck ? wrongCheck : check);
}

}  // namespace trovex::normal_frame
