// Plays arbitrary loader replies to the loader conversation on its own, without a port or a
// clock, until it ends or the replies are used up. Every turn must send exactly one request or
// end, so the update can never read one reply twice or stall; a block is answered with the
// request's nine bytes and exactly the image bytes it asked for; and no reply or image is read
// past its end (bounds-checked containers abort).
//
// Input: a payload length byte and that many payload bytes (its last four, as in an image, say
// how long it is, rightly or not); then up to 16 replies, each a flags byte and a length byte
// followed by that many bytes. Flags bit 0 makes the reply a timeout; bit 1 asks for a stop.
#include "firmware/firmware_payload.h"
#include "firmware/loader_conversation.h"
#include "firmware/loader_protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <variant>

namespace {

using namespace trovex;

constexpr std::uint8_t kTimedOut = 0x01;
constexpr std::uint8_t kStop = 0x02;
// The conversation keeps nothing from one reply to the next, so a longer play reaches nothing
// new: it would only slow the fuzzer down.
constexpr int kMostReplies = 16;
const Bytes kFileName{'f', 'u', 'z', 'z', '.', 'r', 'o', 'm'};

void require(bool holds) {
    if (!holds) std::abort();
}

// Reads the input front to back; what runs out reads as nothing.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    Bytes bytes(std::size_t count) {
        count = std::min(count, size_ - std::min(at_, size_));
        Bytes taken(data_ + at_, data_ + at_ + count);
        at_ += count;
        return taken;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// An image's firmware: the description length field, then the payload.
Bytes imageFirmware(const Bytes& payload) {
    Bytes firmware{0x31, 0x00, 0x00, 0x00};
    firmware.insert(firmware.end(), payload.begin(), payload.end());
    return firmware;
}

// A turn's checks; whether it ended the conversation.
bool checkTurn(const LoaderActions& turn, const ExchangeResult& reply, const LoadedImage& image) {
    std::size_t sends = 0;
    std::size_t ends = 0;
    std::optional<Progress> progress;
    for (const LoaderAction& action : turn) {
        require(sends == 0 || !std::holds_alternative<Progress>(action));
        if (const auto* shown = std::get_if<Progress>(&action)) {
            require(shown->done <= shown->total && shown->total == image.payloadLength);
            progress = *shown;
        }
        if (const auto* send = std::get_if<loader_action::Send>(&action)) {
            ++sends;
            if (progress && !progress->complete) {
                // A block: the request's nine bytes, then the payload bytes it asked for.
                const std::size_t count = reply.reply.at(kBlockCountAt);
                require(send->payload.size() == kEchoedRequestLength + count);
                require(std::equal(send->payload.begin(), send->payload.begin() + kEchoedRequestLength,
                                   reply.reply.begin()));
                const auto block = payloadBytes(image.firmware, progress->done, count);
                require(block && progress->done + count <= image.payloadLength);
                require(std::equal(block->begin(), block->end(), send->payload.begin() + kEchoedRequestLength));
            }
        }
        if (const auto* end = std::get_if<loader_action::End>(&action)) {
            ++ends;
            require(!reply.timedOut() || end->kind == loader_action::End::Kind::silent);
        }
    }
    require(sends + ends == 1);
    require(ends == 0 || turn.size() == 1);
    return ends == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::size_t payloadSize = input.byte();
    const LoadedImage image = makeLoadedImage("/images/fuzz.rom", {}, imageFirmware(input.bytes(payloadSize)));
    const LoaderConversation conversation(0x1234, image, kFileName);

    require(!checkTurn(conversation.start(), {}, image));
    for (int replies = 0; replies < kMostReplies && !input.empty(); ++replies) {
        const std::uint8_t flags = input.byte();
        const std::size_t length = input.byte();
        const ExchangeResult reply{
            flags & kTimedOut ? ExchangeResult::Status::TimedOut : ExchangeResult::Status::Answered,
            input.bytes(length)};
        if (checkTurn(conversation.answer(reply, flags & kStop), reply, image)) break;
    }
    return 0;
}
