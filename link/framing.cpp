#include "link/framing.h"

#include "link/link_mode.h"

#include <algorithm>

namespace trovex {
namespace {

constexpr int kNormalFraming = 0;
constexpr int kLoaderFraming = 2;

namespace normal {

constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kEnd = 0xF5;
constexpr std::uint8_t kEscape = 0xFF;
// The check covers neither the request's nor the reply's first two bytes.
constexpr std::size_t kUncheckedLead = 2;

// Escape codes 1, 2, 3 stand for the start, end and escape bytes.
void appendEscaped(Bytes& frame, std::uint8_t byte) {
    switch (byte) {
    case kStart: frame.insert(frame.end(), {kEscape, 0x01}); break;
    case kEnd: frame.insert(frame.end(), {kEscape, 0x02}); break;
    case kEscape: frame.insert(frame.end(), {kEscape, 0x03}); break;
    default: frame.push_back(byte);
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
        const std::uint8_t code = *first++;
        switch (code) {
        case 0x01: body.push_back(kStart); break;
        case 0x02: body.push_back(kEnd); break;
        case 0x03: body.push_back(kEscape); break;
        default: body.push_back(code);  // an unknown code: the escape byte alone is dropped
        }
    }

    // Two leading bytes, the reply data, the check byte.
    if (body.size() <= kUncheckedLead + 1) return {};
    const auto check = body.end() - 1;
    if (xorOf(body.begin() + kUncheckedLead, check) != *check) return {};
    return Bytes(body.begin() + kUncheckedLead, check);
}

}  // namespace normal

namespace loader {

constexpr std::uint8_t kEnd = 0xC0;
constexpr std::uint8_t kEscape = 0xDB;
constexpr std::uint8_t kEscapedEnd = 0xDC;
constexpr std::uint8_t kEscapedEscape = 0xDD;
// The bootloader's checks start from different sums in the two directions.
constexpr std::uint8_t kRequestSumStart = 0x55;
constexpr std::uint8_t kReplySumStart = 0xAA;
// A request's first byte is recoded so it never collides with the bootloader's own bytes.
constexpr std::uint8_t kLowFirstByte = 0x20;
constexpr std::uint8_t kFirstByteShift = 0x50;
constexpr std::uint8_t kLowFirstByteCode = 0x61;

void appendEscaped(Bytes& frame, std::uint8_t byte) {
    switch (byte) {
    case kEnd: frame.insert(frame.end(), {kEscape, kEscapedEnd}); break;
    case kEscape: frame.insert(frame.end(), {kEscape, kEscapedEscape}); break;
    default: frame.push_back(byte);
    }
}

Bytes pack(const Bytes& payload) {
    Bytes body{0x00};  // the check byte's place
    body.insert(body.end(), payload.begin(), payload.end());
    if (body.size() > 1) {
        body[1] = body[1] >= kLowFirstByte ? static_cast<std::uint8_t>(body[1] + kFirstByteShift)
                                           : kLowFirstByteCode;
    }
    std::uint8_t sum = kRequestSumStart;
    for (std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
    body[0] = static_cast<std::uint8_t>(-sum);

    Bytes frame;
    frame.reserve(body.size() + 2);
    for (std::uint8_t byte : body) appendEscaped(frame, byte);
    frame.push_back(kEnd);
    return frame;
}

Bytes unpack(const Bytes& received) {
    // Only the first frame counts; bytes before it become part of its body.
    Bytes body;
    bool ended = false;
    for (auto it = received.begin(); it != received.end() && !ended; ++it) {
        const std::uint8_t byte = *it;
        if (byte == kEnd) {
            ended = true;
        } else if (byte != kEscape) {
            body.push_back(byte);
        } else {
            if (++it == received.end()) return {};
            if (*it == kEscapedEnd) body.push_back(kEnd);
            else if (*it == kEscapedEscape) body.push_back(kEscape);
            else return {};
        }
    }
    if (!ended) return {};

    std::uint8_t sum = kReplySumStart;
    for (std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
    if (sum != 0) return {};
    return Bytes(body.begin() + 1, body.end());  // a sum of 0 needs at least the check byte
}

}  // namespace loader

}  // namespace

Bytes GetPack(std::int32_t oComMode, const Bytes& payload) {
    switch (framingIndex(oComMode)) {
    case kNormalFraming: return normal::pack(payload);
    case kLoaderFraming: return loader::pack(payload);
    default: return {};
    }
}

Bytes UnPack(std::int32_t oComMode, const Bytes& received) {
    switch (framingIndex(oComMode)) {
    case kNormalFraming: return normal::unpack(received);
    case kLoaderFraming: return loader::unpack(received);
    default: return {};
    }
}

}  // namespace trovex
