#pragma once

#include "core/bytes.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <cstdint>

namespace trovex::sim {

// A device's reply frame by the name of its format, for the tests that script replies this
// way; the codecs do it.
inline Bytes encodeNormalReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck = false) {
    return normal_frame::encodeReply(lead0, lead1, data, badCheck);
}
inline Bytes encodeLoaderReply(const Bytes& payload, bool badCheck = false) {
    return loader_frame::encodeReply(payload, badCheck);
}

}  // namespace trovex::sim
