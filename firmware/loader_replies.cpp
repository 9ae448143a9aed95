/*
 * Turns the result of one exchange into a typed reply. The tests run from timeout to length to
 * boot notice to request byte, so nothing is indexed before its length is known. A reply that
 * fails its length check, or whose request byte matches no case, comes back as the default,
 * unusable one.
 */
#include "firmware/loader_replies.h"

#include "core/little_endian.h"
#include "firmware/loader_protocol.h"

#include <algorithm>
#include <span>

namespace trovex {
namespace {

using Kind = LoaderReply::Kind;

// Fewer bytes than this cannot hold the request kind.
constexpr std::size_t kShortestRequest = kLoaderRequestAt + 1;
constexpr std::size_t kBootNoticeLength = 8;

bool isBootNotice(const Bytes& reply) {
    static_assert(kBootNotice.size() == kBootNoticeLength - kLoaderRequestAt);
    return reply.size() == kBootNoticeLength &&
           std::equal(kBootNotice.begin(), kBootNotice.end(), reply.begin() + kLoaderRequestAt);
}

LoaderReply blockRequest(const Bytes& reply) {
    // Index 8 is the highest byte read, so nine bytes are the least that will do.
    if (reply.size() <= kBlockCountAt) return {};
    const std::uint32_t offset = littleEndian(std::span(reply).subspan(kBlockOffsetAt, kBlockOffsetSize));
    return {.kind = Kind::block, .blockOffset = offset, .blockCount = reply[kBlockCountAt]};
}

LoaderReply endReport(const Bytes& reply) {
    if (reply.size() <= kEndStatusAt) return {};
    return {.kind = Kind::end, .endStatus = reply[kEndStatusAt]};
}

}  // namespace

LoaderReply readLoaderReply(const ExchangeResult& exchanged) {
    if (exchanged.timedOut()) return {.kind = Kind::silent};
    const Bytes& reply = exchanged.reply;
    if (reply.size() < kShortestRequest) return {};
    // Tested before the switch: the notice has 'B' (0x42) in the request byte's place, which no
    // case matches.
    if (isBootNotice(reply)) return {.kind = Kind::bootNotice};
    switch (static_cast<LoaderRequest>(reply[kLoaderRequestAt])) {
        case LoaderRequest::block:
            return blockRequest(reply);
        case LoaderRequest::name:
            return {.kind = Kind::name};
        case LoaderRequest::wait:
            return {.kind = Kind::wait};
        case LoaderRequest::end:
            return endReport(reply);
    }
    return {};
}

}  // namespace trovex
