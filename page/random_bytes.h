#pragma once

#include "core/bytes.h"

#include <cstddef>

namespace trovex::page {

// `count` bytes from the system's cryptographic random source (getrandom, BCryptGenRandom).
// Throws std::system_error when the system gives none.
Bytes randomBytes(std::size_t count);

}  // namespace trovex::page
