#pragma once

#include "core/bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace trovex {

// stmFirmWare holds the image's 4-byte DescriptionLength field, then the payload, whose
// last four bytes are the payload length L1 (little-endian).
constexpr std::size_t kPayloadStart = 4;
constexpr std::size_t kLengthFieldSize = 4;

// L1; 0 when the stream is too short to hold it.
inline std::uint32_t payloadLength(const Bytes& stream) {
    if (stream.size() < kPayloadStart + kLengthFieldSize) return 0;
    const std::size_t at = stream.size() - kLengthFieldSize;
    return static_cast<std::uint32_t>(stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16) |
           static_cast<std::uint32_t>(stream[at + 3]) << 24;
}

// Payload bytes `offset` to `offset + count - 1`; nothing when the stream does not hold them all.
inline std::optional<std::span<const std::uint8_t>> payloadBytes(const Bytes& stream, std::uint64_t offset,
                                                                 std::size_t count) {
    if (kPayloadStart + offset + count > stream.size()) return std::nullopt;
    return std::span<const std::uint8_t>(stream).subspan(kPayloadStart + static_cast<std::size_t>(offset), count);
}

}  // namespace trovex
