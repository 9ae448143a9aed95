#pragma once

#include "core/bytes.h"
#include "firmware/firmware_payload.h"
#include "firmware/loaded_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace trovex {

// Update tests hand the update a loaded image without a file behind it.

// A payload of `size` bytes (4 or more) whose last four bytes are its length, as an image
// carries it; the other bytes run through every value, the frame bytes included.
inline Bytes imagePayload(std::size_t size) {
    Bytes payload(size);
    for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + 0xC0);
    for (std::size_t i = 0; i < 4; ++i) payload[size - 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return payload;
}

// The firmware an image holds: the DescriptionLength field, then the payload.
inline Bytes imageFirmware(const Bytes& payload, std::uint32_t descriptionLength = 0x31) {
    Bytes firmware;
    for (int i = 0; i < 4; ++i) firmware.push_back(static_cast<std::uint8_t>(descriptionLength >> (8 * i)));
    firmware.insert(firmware.end(), payload.begin(), payload.end());
    return firmware;
}

// What loading an image file at `path` with this payload gives the update.
inline LoadedImage loadedImage(const Bytes& payload, std::string path) {
    return makeLoadedImage(std::move(path), {}, imageFirmware(payload));
}

}  // namespace trovex
