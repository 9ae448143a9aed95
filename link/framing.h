#pragma once

#include "core/bytes.h"
#include "link/link_mode.h"

namespace trovex {

// The two frame formats on the wire, one for each link mode: the normal format
// (0xFA ... 0xF5) and the loader format (... 0xC0).

// The frame to write for a request payload.
Bytes GetPack(LinkMode linkMode, const Bytes& payload);

// The reply payload held by the received bytes; empty when they hold no valid frame.
Bytes UnPack(LinkMode linkMode, const Bytes& received);

}  // namespace trovex
