#pragma once

#include "core/bytes.h"
#include "core/little_endian.h"
#include "firmware/image_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace trovex {

// stmFirmWare holds the image's description length field, then the payload, whose last
// four bytes are the payload length.
constexpr std::size_t kPayloadStart = kLengthFieldSize;

// The payload length; 0 when the stream is too short to hold it.
inline std::uint32_t payloadLength(const Bytes& stream) {
    if (stream.size() < kPayloadStart + kLengthFieldSize) return 0;
    return littleEndian(std::span(stream).last(kLengthFieldSize));
}

// Payload bytes `offset` to `offset + count - 1`; nothing when the stream does not hold them all.
inline std::optional<std::span<const std::uint8_t>> payloadBytes(const Bytes& stream, std::uint64_t offset,
                                                                 std::size_t count) {
    if (kPayloadStart + offset + count > stream.size()) return std::nullopt;
    return std::span<const std::uint8_t>(stream).subspan(kPayloadStart + static_cast<std::size_t>(offset), count);
}

}  // namespace trovex
