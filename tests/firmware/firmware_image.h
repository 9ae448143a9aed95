#pragma once

#include "core/bytes.h"
#include "core/shared_state.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace trovex {

// Until the image reader fills it, tests put a loaded image's payload in stmFirmWare themselves.

// A payload of `size` bytes (4 or more) whose last four bytes are its length, as an image
// carries it; the other bytes run through every value, the frame bytes included.
inline Bytes imagePayload(std::size_t size) {
    Bytes payload(size);
    for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + 0xC0);
    for (std::size_t i = 0; i < 4; ++i) payload[size - 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return payload;
}

// What a loaded image leaves in the state: the DescriptionLength field, the payload, the file's path.
inline void putImage(SharedState& state, const Bytes& payload, std::string path,
                     std::uint32_t descriptionLength = 0x31) {
    state.stmFirmWare.clear();
    for (int i = 0; i < 4; ++i) state.stmFirmWare.push_back(static_cast<std::uint8_t>(descriptionLength >> (8 * i)));
    state.stmFirmWare.insert(state.stmFirmWare.end(), payload.begin(), payload.end());
    state.ProgFile = std::move(path);
}

}  // namespace trovex
