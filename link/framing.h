#pragma once

#include "core/bytes.h"

#include <cstdint>

namespace trovex {

// The two frame formats on the wire; bits 4-5 of the link mode word choose one:
// index 0 the normal format (0xFA ... 0xF5), index 2 the loader format (... 0xC0).
// Indices 1 and 3 are not in use and give empty results.

// The frame to write for a request payload.
Bytes GetPack(std::int32_t linkMode, const Bytes& payload);

// The reply payload held by the received bytes; empty when they hold no valid frame.
Bytes UnPack(std::int32_t linkMode, const Bytes& received);

}  // namespace trovex
