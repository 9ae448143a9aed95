#pragma once

#include "core/bytes.h"

#include <optional>

namespace trovex {

// Reading a written request back: what a device on the bus and the frame trace see of it.

// The payload of the last complete normal frame in a write, when its escapes and check hold.
std::optional<Bytes> decodeNormalRequest(const Bytes& write);
// The payload of the loader frame a write begins with, its first byte decoded back, when the
// escapes, the end byte and the check hold.
std::optional<Bytes> decodeLoaderRequest(const Bytes& write);

}  // namespace trovex
