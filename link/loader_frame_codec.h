#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <optional>

namespace trovex::loader_frame {

// The frame format of controllers in their bootloader, in both directions: the check byte
// and the payload escaped, then the end byte. The tool encodes requests and decodes replies;
// the simulated devices and the frame trace do the opposite.

constexpr std::uint8_t kEnd = 0xC0;

// The frame of a request payload, its first byte recoded for the bootloader.
Bytes encodeRequest(const Bytes& payload);

// The reply payload of the frame the received bytes begin with; bytes before its end byte
// belong to it, bytes after it are not read. Empty when they hold none.
Bytes decodeReply(const Bytes& received);

// The payload of the frame a write begins with, its first byte decoded back, when the
// escapes, the end byte and the check hold.
std::optional<Bytes> decodeRequest(const Bytes& write);

// A device's reply frame, with the check a faulty device gets wrong when `badCheck` is set.
Bytes encodeReply(const Bytes& payload, bool badCheck = false);

}  // namespace trovex::loader_frame
