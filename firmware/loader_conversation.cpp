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

}  // namespace

LoaderConversation::LoaderConversation(std::uint16_t serialNo, const LoadedImage& image, Bytes fileName)
    : serialNo_(serialNo), image_(image), fileName_(std::move(fileName)) {}

LoaderActions LoaderConversation::start() const {
    return {keyword(kProgKeyword), LogFileLine{TextId::uploadToSerialNo, serialNo_}};
}

LoaderActions LoaderConversation::answer(const ExchangeResult& reply, bool stopRequested) const {
    const LoaderReply request = readLoaderReply(reply);
    switch (request.kind) {
        case LoaderReply::Kind::silent:
            return {End{End::Kind::silent}};
        case LoaderReply::Kind::bootNotice:
            return {AddLine{TextId::updateStarted}, keyword(kNextKeyword)};
        case LoaderReply::Kind::block:
            return serveBlock(request.blockOffset, request.blockCount, reply.reply);
        case LoaderReply::Kind::name:
            return {Progress{image_.payloadLength, image_.payloadLength, true},
                    Send{rqFileName(reply.reply, fileName_)}};
        case LoaderReply::Kind::wait:
            return {Pause{kLoaderWaitMs}, keyword(kNextKeyword)};
        case LoaderReply::Kind::end:
            return {End{End::Kind::reported, request.endStatus}};
        case LoaderReply::Kind::unusable:
            break;
    }
    // Between blocks, so the only place a stop can end the transfer; it ends as silence does.
    if (stopRequested) return {End{End::Kind::stopped}};
    return {keyword(kNextKeyword), AddLine{TextId::synchronization}};
}

LoaderActions LoaderConversation::serveBlock(std::uint32_t offset, std::uint8_t count, const Bytes& request) const {
    const std::uint32_t payloadSize = image_.payloadLength;
    const std::uint64_t blockEnd = std::uint64_t{offset} + count;
    const auto block = blockEnd <= payloadSize ? payloadBytes(image_.firmware, offset, count) : std::nullopt;
    if (!block) return {End{End::Kind::beyondPayload}};
    return {Progress{offset, payloadSize}, Send{rqBlockData(request, *block)}};
}

Send LoaderConversation::keyword(std::string_view word) const { return {rqLoaderKeyword(serialNo_, word)}; }

}  // namespace trovex
