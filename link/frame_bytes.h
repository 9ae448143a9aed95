#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace trovex {

// The byte values of the two frame formats, shared by the tool's framing and the simulated devices.

namespace normal_frame {

constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kEnd = 0xF5;
constexpr std::uint8_t kEscape = 0xFF;
// After the escape byte, codes 1, 2, 3 stand for the start, end and escape bytes.
constexpr std::uint8_t kEscapedStart = 0x01;
constexpr std::uint8_t kEscapedEnd = 0x02;
constexpr std::uint8_t kEscapedEscape = 0x03;
// The check covers neither the request's nor the reply's first two bytes.
constexpr std::size_t kUncheckedLead = 2;

// The byte an escape code stands for; none for an unknown code.
constexpr std::optional<std::uint8_t> unescaped(std::uint8_t code) {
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

}  // namespace normal_frame

namespace loader_frame {

constexpr std::uint8_t kEnd = 0xC0;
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

constexpr std::uint8_t recodedFirstByte(std::uint8_t byte) {
    return byte >= kLowFirstByte ? static_cast<std::uint8_t>(byte + kFirstByteShift) : kLowFirstByteCode;
}

}  // namespace loader_frame

}  // namespace trovex
