/*
 * Picks the codec by link mode, so callers need not know the formats; any mode other than Loader
 * takes the normal one.
 */
#include "link/framing.h"

#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

namespace trovex {

Bytes GetPack(LinkMode linkMode, const Bytes& payload) {
    return linkMode == LinkMode::Loader ? loader_frame::encodeRequest(payload) : normal_frame::encodeRequest(payload);
}

Bytes UnPack(LinkMode linkMode, const Bytes& received) {
    return linkMode == LinkMode::Loader ? loader_frame::decodeReply(received) : normal_frame::decodeReply(received);
}

}  // namespace trovex
