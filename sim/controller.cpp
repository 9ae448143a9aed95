/*
 * Plays a door controller on the simulated bus: it decodes a write in the format of the link in
 * use, finds what answers it and frames the reply for that link. A request goes first to the range
 * query, then to the loader messages, and last to a table of request kinds searched by replyTo(),
 * which also takes payloads without a frame. Address changes and completed restarts alter the one
 * shared configuration, so later requests are matched against the new values.
 */
#include "sim/controller.h"

#include "core/code_page.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "sim/range_answer.h"

#include <algorithm>

namespace trovex::sim {
namespace {

// Taken from the wire, not from device/: a stand-in for the device must not share the tool's own code.
constexpr std::uint8_t kBySerial = 0x20;
constexpr std::uint8_t kByAddress = 0x01;
constexpr std::uint8_t kNoSerialHigh = 0xFF;  // byte 2 of a request addressed by network address
constexpr std::uint8_t cmdInfo = 0xFD;
constexpr std::uint8_t cmdNetAdr = 0xF0;
constexpr std::uint8_t cmdConfig = 0x09;
constexpr std::uint8_t cmdOpenDoor = 0x07;
constexpr std::uint8_t kLoaderActive = 0x80;
constexpr std::size_t kSerialHeader = 5;  // 0x20, serial or address, command, argument
constexpr std::uint8_t kDoorOpened = 0x00;

Bytes headerOf(const Bytes& request, std::size_t length) {
    return Bytes(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(std::min(length, request.size())));
}

}  // namespace

// config_ is declared before bootloader_, whose initializer reads config_.loader; in the other
// order the bootloader would be built from an unset configuration.
Controller::Controller(ControllerConfig config) : config_(std::move(config)) {}

std::uint32_t Controller::baud() const {
    if (restart_) return 0;
    return link() == Link::loader ? kLoaderBaud : kFirmwareBaud;
}

// A link that is set wins over the bootloader state: a bootloader started by "PROG" at 19200 baud
// goes on answering normal frames there.
Link Controller::link() const { return config_.link.value_or(config_.loaderRunning ? Link::loader : Link::normal); }

// An empty reply is stored as an entry and means silence; a kind without an entry gets the
// controller's own answer.
void Controller::overrideReply(ControllerRequest kind, std::optional<Bytes> reply) {
    overrides_[kind] = std::move(reply);
}

void Controller::clearOverride(ControllerRequest kind) { overrides_.erase(kind); }

bool Controller::addressedBySerial(const Bytes& request, std::uint8_t command) const {
    // The size test comes first so that bytes 0 to 3 exist. The serial number travels low byte
    // first: 1234 (0x04D2) arrives as 0xD2, 0x04.
    return request.size() > 3 && request[0] == kBySerial && request[1] == (config_.serialNo & 0xFF) &&
           request[2] == (config_.serialNo >> 8) && request[3] == command;
}

bool Controller::isForSerial(const Bytes& request, std::size_t size, std::uint8_t command) const {
    return request.size() == size && addressedBySerial(request, command);
}

bool Controller::isForAddress(const Bytes& request, std::size_t size, std::uint8_t command) const {
    return request.size() == size && request[0] == kByAddress && request[1] == config_.netAdr && request[2] == command;
}

// Adding a request kind is one entry here.
const std::vector<Controller::Handler>& Controller::handlers() {
    using R = ControllerRequest;
    // The first match wins: with serial number 0xFF05 and address 5, the same bytes fit the first
    // two entries. The table is built once for all controllers, so its functions take the
    // controller as an argument.
    static const std::vector<Handler> table{
        {R::rqDevInfoSN,
         [](const Controller& c, const Bytes& rq) { return c.isForSerial(rq, 5, cmdInfo) && rq[4] == 0; },
         [](Controller& c, const Bytes& rq) { return c.deviceInfo(rq); }},
        {R::rqDevInfoNA,
         [](const Controller& c, const Bytes& rq) {
             return rq.size() == 5 && rq[0] == kBySerial && rq[1] == c.config_.netAdr && rq[2] == kNoSerialHigh &&
                    rq[3] == cmdInfo && rq[4] == 0;
         },
         [](Controller& c, const Bytes& rq) { return c.deviceInfo(rq); }},
        {R::rqInfoLine,
         [](const Controller& c, const Bytes& rq) { return c.isForSerial(rq, 5, cmdInfo) && rq[4] != 0; },
         [](Controller& c, const Bytes& rq) { return c.infoLine(rq); }},
        {R::rqConfig, [](const Controller& c, const Bytes& rq) { return c.isForAddress(rq, 3, cmdConfig); },
         [](Controller& c, const Bytes& rq) { return c.configuration(rq); }},
        {R::rqGetNetAdr,
         [](const Controller& c, const Bytes& rq) { return c.isForSerial(rq, 5, cmdNetAdr) && rq[4] == 0x01; },
         [](Controller& c, const Bytes& rq) { return c.netAdrReply(rq); }},
        {R::rqSetNetAdr,
         [](const Controller& c, const Bytes& rq) { return c.isForSerial(rq, 6, cmdNetAdr) && rq[4] == 0x01; },
         [](Controller& c, const Bytes& rq) {
             // Stored before the reply is built, so the reply data and the lead byte of a normal
             // frame already carry the new address.
             c.config_.netAdr = rq[5];
             return c.netAdrReply(rq);
         }},
        {R::rqOpenDoor,
         [](const Controller& c, const Bytes& rq) { return c.isForAddress(rq, 4, cmdOpenDoor) && rq[3] == 0x00; },
         [](Controller& c, const Bytes& rq) {
             ++c.doorOpenings_;
             // Five bytes or more, so the exchange takes it at the first attempt and the door opens once.
             Bytes reply = rq;
             reply.push_back(kDoorOpened);
             return reply;
         }},
    };
    return table;
}

std::optional<DeviceAnswer> Controller::answer(const Bytes& write) {
    const std::optional<Bytes> request =
        link() == Link::loader ? loader_frame::decodeRequest(write) : normal_frame::decodeRequest(write);
    if (!request) return std::nullopt;
    if (auto inRange = answerToRange(*request, config_.serialNo)) return inRange;
    // loaderFrame() returns a finished frame with its own delay and faults, so its result must not
    // go through frameReply() again.
    if (isLoaderFrame(*request)) return loaderFrame(*request);
    const std::optional<Bytes> reply = replyTo(*request);
    if (!reply) return std::nullopt;
    return DeviceAnswer{frameReply(*reply, faults().badCheck)};
}

std::optional<Bytes> Controller::replyTo(const Bytes& request) {
    for (const Handler& handler : handlers()) {
        if (!handler.matches(*this, request)) continue;
        // An override replaces the handler together with its side effects: an overridden
        // rqSetNetAdr leaves the address as it was, and an overridden rqOpenDoor is not counted.
        if (const auto overridden = overrides_.find(handler.kind); overridden != overrides_.end())
            return overridden->second;
        return handler.reply(*this, request);
    }
    return std::nullopt;  // meant for another device
}

Bytes Controller::frameReply(const Bytes& reply, bool badCheck) const {
    if (link() == Link::loader) return loader_frame::encodeReply(reply, badCheck);
    return normal_frame::encodeReply(kBySerial, config_.netAdr, reply, badCheck);
}

Bytes Controller::deviceInfo(const Bytes& request) const {
    // The count shares its byte with the loader flag in bit 7, hence the cap at 127; three lines
    // with the bootloader running give 0x83.
    const auto lineCount = static_cast<std::uint8_t>(std::min<std::size_t>(config_.infoLines.size(), 0x7F));
    Bytes reply = headerOf(request, kSerialHeader);
    reply.insert(reply.end(), {config_.devType, config_.fwMajor, config_.fwMinor,
                               static_cast<std::uint8_t>(lineCount | (config_.loaderRunning ? kLoaderActive : 0)),
                               config_.netAdr, 0x00, static_cast<std::uint8_t>(config_.serialNo & 0xFF),
                               static_cast<std::uint8_t>(config_.serialNo >> 8)});
    return reply;
}

Bytes Controller::infoLine(const Bytes& request) const {
    Bytes reply = headerOf(request, kSerialHeader);
    const std::size_t line = request[4];
    // Lines count from 1, and the handler's match keeps out 0, which would wrap the index. Past
    // the last line the reply is the header alone.
    if (line <= config_.infoLines.size()) {
        const Bytes text = utf8ToAnsi(config_.infoLines[line - 1]);
        reply.insert(reply.end(), text.begin(), text.end());
    }
    return reply;
}

Bytes Controller::configuration(const Bytes& request) const {
    Bytes reply = headerOf(request, 3);
    // The size sits in the high four bits, so 8 becomes 0x80 and only 0 to 15 fit.
    reply.push_back(static_cast<std::uint8_t>((config_.memSizeKb & 0x0F) << 4));
    reply.push_back(config_.devMode);
    return reply;
}

Bytes Controller::netAdrReply(const Bytes& request) const {
    Bytes reply = headerOf(request, kSerialHeader);
    reply.push_back(config_.netAdr);
    return reply;
}

}  // namespace trovex::sim
