#pragma once

#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <cstdint>

namespace trovex {

// How the bus is spoken: a controller's firmware answers in the normal mode, its bootloader in
// the loader mode, each at a speed and in a frame format of its own.
enum class LinkMode { Normal, Loader };

constexpr std::uint32_t linkBaud(LinkMode mode) { return mode == LinkMode::Loader ? 256000 : 19200; }

// A reply wait ends on its frame's end byte.
constexpr std::uint8_t replyEndByte(LinkMode mode) {
    return mode == LinkMode::Loader ? loader_frame::kEnd : normal_frame::kEnd;
}

}  // namespace trovex
