/*
 * Answers for a converter and the devices behind it. answer() decodes the frame, tries the range
 * search, then hands the payload to replyTo(), where the first one to reply ends the search.
 * Nested converters are asked through replyTo() too, payload to payload, so only the converter
 * that heard the write builds a frame, with its own address.
 */
#include "sim/torvo_net.h"

#include "link/normal_frame_codec.h"
#include "sim/range_answer.h"

#include <algorithm>

namespace trovex::sim {
namespace {

// Taken from the wire: the type, the converter's serial number, cmdScan, the entry (0: the
// state of the list), 0x01.
constexpr std::size_t kSubnetRequestSize = 6;
constexpr std::uint8_t cmdScan = 0xFC;
constexpr std::uint8_t kStateEntry = 0x00;
constexpr std::uint8_t kSubnetArgument = 0x01;
constexpr std::uint8_t kBySerial = 0x20;  // the first leading byte of a normal reply frame
constexpr std::size_t kMostEntries = 255;

}  // namespace

TorvoNet::TorvoNet(TorvoNetConfig config) : self_(config.self), notReadyAnswers_(config.notReadyAnswers) {
    for (ControllerConfig& controller : config.controllers) controllers_.emplace_back(std::move(controller));
    for (TorvoNetConfig& torvoNet : config.torvoNets)
        torvoNets_.push_back(std::make_unique<TorvoNet>(std::move(torvoNet)));
}

std::optional<DeviceAnswer> TorvoNet::answer(const Bytes& write) {
    const std::optional<Bytes> request = normal_frame::decodeRequest(write);
    if (!request) return std::nullopt;
    // This answer goes out as it is, without a frame around it.
    if (auto inRange = answerToRange(*request, self_.config().serialNo)) return inRange;
    const std::optional<Bytes> reply = replyTo(*request);
    if (!reply) return std::nullopt;
    return DeviceAnswer{normal_frame::encodeReply(kBySerial, self_.config().netAdr, *reply, faults().badCheck)};
}

// The order decides who answers when several could: the list requests, the converter itself, its
// controllers, then the nested converters, each searching its own branch the same way.
std::optional<Bytes> TorvoNet::replyTo(const Bytes& request) {
    if (auto reply = subnetReply(request)) return reply;
    if (auto reply = self_.replyTo(request)) return reply;
    for (Controller& controller : controllers_)
        if (auto reply = controller.replyTo(request)) return reply;
    for (const auto& torvoNet : torvoNets_)
        if (auto reply = torvoNet->replyTo(request)) return reply;
    return std::nullopt;
}

std::optional<Bytes> TorvoNet::subnetReply(const Bytes& request) {
    const std::uint16_t serialNo = self_.config().serialNo;
    if (request.size() != kSubnetRequestSize || request[0] != kTorvoNetDevType || request[1] != lowByte(serialNo) ||
        request[2] != highByte(serialNo) || request[3] != cmdScan || request[5] != kSubnetArgument)
        return std::nullopt;
    // The reply starts with the request's first four bytes: type, serial number and command.
    Bytes reply(request.begin(), request.begin() + 4);
    const std::vector<std::uint16_t> list = entries();
    const std::size_t entry = request[4];
    if (entry == kStateEntry) {
        // With notReadyAnswers_ at 2, the first two state requests report 0 and the third reports
        // 1. The entry count goes out in either case, held to 255 because it has one byte.
        ++stateRequests_;
        const bool ready = stateRequests_ > notReadyAnswers_;
        reply.insert(reply.end(), {static_cast<std::uint8_t>(ready ? 1 : 0),
                                   static_cast<std::uint8_t>(std::min(list.size(), kMostEntries))});
        return reply;
    }
    // Entries count from 1, as 0 asks for the state. With two controllers and one converter, entry
    // 3 is the converter and entry 4 gets no reply.
    if (entry > list.size()) return std::nullopt;
    reply.insert(reply.end(), {lowByte(list[entry - 1]), highByte(list[entry - 1])});
    return reply;
}

std::vector<std::uint16_t> TorvoNet::entries() const {
    std::vector<std::uint16_t> list;
    for (const Controller& controller : controllers_) list.push_back(controller.config().serialNo);
    for (const auto& torvoNet : torvoNets_) list.push_back(torvoNet->self_.config().serialNo);
    return list;
}

}  // namespace trovex::sim
