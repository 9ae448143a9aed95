#pragma once

#include "core/bytes.h"

#include <cstdint>

namespace trovex::sim {

// The device's side of the two frame formats: it frames replies (link/request_decoding.h reads
// the requests).

// A normal reply frame: two leading bytes, the reply data and its check byte.
Bytes encodeNormalReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck = false);
// A loader reply frame: check byte and payload, escaped, then the end byte.
Bytes encodeLoaderReply(const Bytes& payload, bool badCheck = false);

}  // namespace trovex::sim
