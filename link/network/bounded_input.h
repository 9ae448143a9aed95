#pragma once

#include "core/bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace trovex {

// Appends what `input` has room for below `limit`; the rest is lost, as on a line whose
// receiver is full.
inline void appendWithin(Bytes& input, std::size_t limit, const std::uint8_t* bytes, std::size_t count) {
    const std::size_t room = limit - std::min(limit, input.size());
    input.insert(input.end(), bytes, bytes + std::min(count, room));
}

}  // namespace trovex
