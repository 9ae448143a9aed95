#include "link/framing.h"

#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

namespace trovex {
namespace {

constexpr int kNormalFraming = 0;
constexpr int kLoaderFraming = 2;

}  // namespace

Bytes GetPack(std::int32_t linkMode, const Bytes& payload) {
    switch (framingIndex(linkMode)) {
        case kNormalFraming:
            return normal_frame::encodeRequest(payload);
        case kLoaderFraming:
            return loader_frame::encodeRequest(payload);
        default:
            return {};
    }
}

Bytes UnPack(std::int32_t linkMode, const Bytes& received) {
    switch (framingIndex(linkMode)) {
        case kNormalFraming:
            return normal_frame::decodeReply(received);
        case kLoaderFraming:
            return loader_frame::decodeReply(received);
        default:
            return {};
    }
}

}  // namespace trovex
