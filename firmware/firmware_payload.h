#pragma once

#include "core/bytes.h"
#include "core/little_endian.h"
#include "firmware/image_format.h"
#include "firmware/loaded_image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace trovex {

// A loaded image's firmware holds the image's description length field, then the payload,
// whose last four bytes are the payload length.
constexpr std::size_t kPayloadStart = kLengthFieldSize;

// The payload length: the firmware's last four bytes. A payload shorter than that shares them
// with the description length field before it, so only firmware under four bytes has none.
inline std::uint32_t payloadLength(const Bytes& firmware) {
    if (firmware.size() < kLengthFieldSize) return 0;
    return littleEndian(std::span(firmware).last(kLengthFieldSize));
}

// Payload bytes `offset` to `offset + count - 1`; nothing when the firmware does not hold them all.
inline std::optional<std::span<const std::uint8_t>> payloadBytes(const Bytes& firmware, std::uint64_t offset,
                                                                 std::size_t count) {
    if (kPayloadStart + offset + count > firmware.size()) return std::nullopt;
    return std::span<const std::uint8_t>(firmware).subspan(kPayloadStart + static_cast<std::size_t>(offset), count);
}

// The image as the updates get it, its payload length read once, here.
inline LoadedImage makeLoadedImage(std::string path, ImageDescription description, Bytes firmware) {
    const std::uint32_t length = payloadLength(firmware);
    return {std::move(path), std::move(description), std::move(firmware), length};
}

}  // namespace trovex
