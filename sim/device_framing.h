#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <optional>

namespace trovex::sim {

// The device's side of the two frame formats: it reads requests and frames replies.

// The payload of the last complete normal frame in a write, when its escapes and check hold.
std::optional<Bytes> decodeNormalRequest(const Bytes& write);
// The payload of the loader frame a write begins with, its first byte decoded back, when the
// escapes, the end byte and the check hold.
std::optional<Bytes> decodeLoaderRequest(const Bytes& write);

// A normal reply frame: two leading bytes, the reply data and its check byte.
Bytes encodeNormalReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck = false);
// A loader reply frame: check byte and payload, escaped, then the end byte.
Bytes encodeLoaderReply(const Bytes& payload, bool badCheck = false);

}  // namespace trovex::sim
