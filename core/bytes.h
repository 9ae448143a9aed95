#pragma once

#include <cstdint>
#include <vector>

namespace trovex {

// Wire data: request and reply payloads, frames, image contents.
using Bytes = std::vector<std::uint8_t>;

}  // namespace trovex
