/*
 * Decides what the update does next from each reply of the loader, which leads the transfer by
 * asking for blocks, the file name or a wait. start gives the opening turn; after that, answer
 * classifies each reply and returns one turn that either sends a single request or ends the
 * conversation. No progress is kept between turns: the block offset comes from the loader's own
 * request, so a repeated request is simply served again.
 */
#include "firmware/loader_conversation.h"

#include "firmware/firmware_payload.h"
#include "firmware/loader_protocol.h"
#include "firmware/loader_replies.h"
#include "firmware/loader_requests.h"

#include <utility>

namespace trovex {
namespace {

using namespace loader_action;

constexpr int kLoaderWaitMs = 120;  // what a wait request asks for

// A turn built in place: an initializer list would copy each request once more.
template <typename... Actions>
LoaderActions turn(Actions&&... actions) {
    LoaderActions made;
    made.reserve(sizeof...(actions));
    (made.emplace_back(std::forward<Actions>(actions)), ...);
    return made;
}

}  // namespace

LoaderConversation::LoaderConversation(SerialNo serialNo, const LoadedImage& image, Bytes fileName)
    : serialNo_(serialNo), image_(image), fileName_(std::move(fileName)) {}

LoaderActions LoaderConversation::start() const {
    return turn(keyword(kProgKeyword), LogFileLine{TextId::uploadToSerialNo, serialNo_.value()});
}

LoaderActions LoaderConversation::answer(const ExchangeResult& reply, bool stopRequested) const {
    const LoaderReply request = readLoaderReply(reply);
    switch (request.kind) {
        case LoaderReply::Kind::silent:
            return turn(End{End::Kind::silent});
        case LoaderReply::Kind::bootNotice:
            // The line comes before the request and so does not depend on the send; in the
            // synchronization turn below it follows the request and appears only once that went
            // through.
            return turn(AddLine{TextId::updateStarted}, keyword(kNextKeyword));
        case LoaderReply::Kind::block:
            return serveBlock(request.blockOffset, request.blockCount, reply.reply);
        case LoaderReply::Kind::name:
            // Being asked for the name is shown as full progress, with the payload length as both
            // position and total.
            return turn(Progress{image_.payloadLength, image_.payloadLength, true},
                        Send{rqFileName(reply.reply, fileName_)});
        case LoaderReply::Kind::wait:
            return turn(Pause{kLoaderWaitMs}, keyword(kNextKeyword));
        case LoaderReply::Kind::end:
            return turn(End{End::Kind::reported, request.endStatus});
        // Leaves the switch for the code below, the only case that does; a stop asked for during
        // any other reply waits until a later one is unusable.
        case LoaderReply::Kind::unusable:
            break;
    }
    // Between blocks, so the only place a stop can end the transfer; it ends as silence does.
    if (stopRequested) return turn(End{End::Kind::stopped});
    return turn(keyword(kNextKeyword), AddLine{TextId::synchronization});
}

LoaderActions LoaderConversation::serveBlock(std::uint32_t offset, std::uint8_t count, const Bytes& request) const {
    const std::uint32_t payloadSize = image_.payloadLength;
    // Added in 64 bits, since an offset near the 32-bit maximum plus the count would wrap to a
    // small number and pass the check. With a payload of 1000, offset 900 and count 100 end at
    // 1000 and are served, while count 101 ends the conversation.
    const std::uint64_t blockEnd = std::uint64_t{offset} + count;
    const auto block = blockEnd <= payloadSize ? payloadBytes(image_.firmware, offset, count) : std::nullopt;
    if (!block) return turn(End{End::Kind::beyondPayload});
    // Progress shows the offset, that is, the bytes before this block, not those being sent now.
    return turn(Progress{offset, payloadSize}, Send{rqBlockData(request, *block)});
}

Send LoaderConversation::keyword(std::string_view word) const { return {rqLoaderKeyword(serialNo_, word)}; }

}  // namespace trovex
