#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <optional>

namespace trovex::normal_frame {

// The frame format of controllers running their firmware, in both directions: the start
// byte, the payload and its check byte escaped, the end byte. The tool encodes requests and
// decodes replies; the simulated devices and the frame trace do the opposite.

constexpr std::uint8_t kEnd = 0xF5;

// The frame of a request payload.
Bytes encodeRequest(const Bytes& payload);

// The reply data the received bytes hold: the last frame in them, its last byte taken for
// the end byte, without its two leading bytes. Empty when they hold none.
Bytes decodeReply(const Bytes& received);

// The payload of the last complete frame in a write, when its escapes and check hold.
std::optional<Bytes> decodeRequest(const Bytes& write);

// A device's reply frame: two leading bytes and the reply data, with the check a faulty
// device gets wrong when `badCheck` is set.
Bytes encodeReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck = false);

}  // namespace trovex::normal_frame
