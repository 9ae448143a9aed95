/*
 * Plays a device's boot loader during a firmware transfer, as a script of planned messages worked
 * through one by one. A "PROG" frame makes start() build the plan, and from then on hear() judges
 * each frame against the message at pending_: a fitting answer advances the plan, a repeated one
 * sends the pending message again, and one out of sequence ends the transfer. Replies other than
 * that early end report go through sendPending(), which builds the message and attaches the
 * configured fault.
 */
#include "sim/bootloader.h"

#include <algorithm>
#include <string_view>

namespace trovex::sim {
namespace {

// Taken from the wire, not from firmware/: a stand-in for the device must not share the tool's own code.
constexpr std::size_t kHeaderLength = 4;  // 0x20, serial number, 0xFE
constexpr std::size_t kKindAt = 4;
constexpr std::string_view kStart = "PROG";
constexpr std::string_view kGoOn = "NEXT";
constexpr std::string_view kBootNotice = "BOOT";
constexpr std::uint8_t kBlockRequest = 0x01;
constexpr std::uint8_t kNameRequest = 0x02;
constexpr std::uint8_t kWaitRequest = 0x80;
constexpr std::uint8_t kEndReport = 0xFF;
// The tool answers with this much of a request before its data.
constexpr std::size_t kEchoedLength = 9;

constexpr std::uint8_t kOutOfSequence = 10;
constexpr std::uint8_t kCorrupted = 11;

bool isKeyword(const Bytes& request, std::string_view keyword) {
    return request.size() == kHeaderLength + keyword.size() &&
           std::equal(keyword.begin(), keyword.end(), request.begin() + kHeaderLength);
}

}  // namespace

bool Bootloader::startsTransfer(const Bytes& request) { return isKeyword(request, kStart); }

std::optional<LoaderMessage> Bootloader::hear(const Bytes& request) {
    if (request.size() <= kKindAt) return std::nullopt;
    // Checked before ended_, so "PROG" also restarts a transfer that is under way or over.
    if (startsTransfer(request)) {
        start(Bytes(request.begin(), request.begin() + kHeaderLength));
        return sendPending();
    }
    // After reset() plan_ is empty, so this must come before plan_[pending_] is read.
    if (ended_) return std::nullopt;
    const Step pending = plan_[pending_].step;
    if (isKeyword(request, kGoOn)) {
        if (pending == Step::boot || pending == Step::wait) return advance(request);
        return sendPending();  // the tool could not read the request, or did not hear it
    }
    // The tool sends its answer again when it did not hear what came of it.
    if (request == lastAccepted_) return sendPending();
    switch (request[kKindAt]) {
        case kBlockRequest: {
            if (pending != Step::block || !answersPending(request)) return endWith(kOutOfSequence);
            const Planned& block = plan_[pending_];
            const Bytes data(request.begin() + kEchoedLength, request.end());
            const auto expected = config_.payload.begin() + block.offset;
            // The size test comes first so that std::equal stays inside the payload. A wrong block
            // is still accepted and the transfer goes on; the flag sticks until the end report.
            mismatch_ |= data.size() != block.count || !std::equal(data.begin(), data.end(), expected);
            blocksReceived_.push_back(data);
            return advance(request);
        }
        case kNameRequest: {
            if (pending != Step::name || !answersPending(request)) return endWith(kOutOfSequence);
            // A name request is 5 bytes long, less than kEchoedLength, so the file name starts at
            // byte 5.
            const std::size_t echoed = std::min(messageFor(plan_[pending_]).size(), kEchoedLength);
            fileName_.assign(request.begin() + static_cast<std::ptrdiff_t>(echoed), request.end());
            return advance(request);
        }
        default:
            return std::nullopt;
    }
}

void Bootloader::reset() {
    plan_.clear();
    pending_ = 0;
    ended_ = true;
}

void Bootloader::start(const Bytes& header) {
    header_ = header;
    plan_ = {{Step::boot}};
    plan_.insert(plan_.end(), static_cast<std::size_t>(std::max(config_.waitRequests, 0)), Planned{Step::wait});
    // A size of 0 would keep the loop below from moving on.
    const std::size_t blockSize = std::max<std::size_t>(config_.blockSize, 1);
    std::size_t block = 0;
    // 600 bytes in blocks of 255 give offsets 0, 255 and 510 with counts 255, 255 and 90; an empty
    // payload gives no block steps.
    for (std::size_t offset = 0; offset < config_.payload.size(); offset += blockSize, ++block) {
        const auto count = static_cast<std::uint8_t>(std::min(blockSize, config_.payload.size() - offset));
        plan_.push_back({Step::block, static_cast<std::uint32_t>(offset), count, block});
    }
    plan_.push_back({Step::name});
    plan_.push_back({Step::end});
    pending_ = 0;
    sendings_.assign(block, 0);
    // An answer kept from an earlier transfer would otherwise pass as a repeat in this one.
    lastAccepted_.clear();
    mismatch_ = false;
    ended_ = false;
    reported_.reset();
    fileName_.clear();
    blocksReceived_.clear();
}

std::optional<LoaderMessage> Bootloader::sendPending() {
    const Planned& planned = plan_[pending_];
    Bytes message = messageFor(planned);
    if (planned.step == Step::end) {
        // Sending the end report is what closes the transfer, so pending_ never steps past the
        // last entry.
        ended_ = true;
        reported_ = message.back();
    }
    return LoaderMessage{std::move(message), faultFor(planned)};
}

std::optional<LoaderMessage> Bootloader::advance(const Bytes& accepted) {
    lastAccepted_ = accepted;
    ++pending_;
    return sendPending();
}

// The status goes out as given: neither endStatus nor a block fault applies to it.
std::optional<LoaderMessage> Bootloader::endWith(std::uint8_t status) {
    ended_ = true;
    reported_ = status;
    Bytes report = header_;
    report.insert(report.end(), {kEndReport, status});
    return LoaderMessage{report, std::nullopt};
}

// For a block the nine echoed bytes are the header, 0x01, the three offset bytes and the count, so
// an answer to another block does not match.
bool Bootloader::answersPending(const Bytes& request) const {
    const Bytes message = messageFor(plan_[pending_]);
    const std::size_t echoed = std::min(message.size(), kEchoedLength);
    return request.size() >= echoed && std::equal(message.begin(), message.begin() + echoed, request.begin());
}

Bytes Bootloader::messageFor(const Planned& planned) const {
    Bytes message = header_;
    switch (planned.step) {
        case Step::boot:
            message.insert(message.end(), kBootNotice.begin(), kBootNotice.end());
            break;
        case Step::wait:
            message.push_back(kWaitRequest);
            break;
        case Step::block:
            message.insert(message.end(), {kBlockRequest, static_cast<std::uint8_t>(planned.offset & 0xFF),
                                           static_cast<std::uint8_t>(planned.offset >> 8 & 0xFF),
                                           static_cast<std::uint8_t>(planned.offset >> 16 & 0xFF), planned.count});
            break;
        case Step::name:
            message.push_back(kNameRequest);
            break;
        case Step::end:
            message.insert(message.end(),
                           {kEndReport, config_.endStatus.value_or(mismatch_ ? kCorrupted : kCompleted)});
            break;
    }
    return message;
}

std::optional<BlockFault::Kind> Bootloader::faultFor(const Planned& planned) {
    if (planned.step != Step::block) return std::nullopt;
    // Counts every sending, repeats included: with times = 1 the first request suffers the fault
    // and the second goes out without it.
    const int sending = ++sendings_[planned.block];
    for (const BlockFault& fault : config_.blockFaults)
        if (fault.block == planned.block && sending <= fault.times) return fault.kind;
    return std::nullopt;
}

}  // namespace trovex::sim
