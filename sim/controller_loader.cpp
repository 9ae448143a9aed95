#include "sim/controller.h"

// The controller's side of an update: the firmware starting its bootloader on "PROG", the
// bootloader's messages on the wire with their block faults, and the restarts in between.
#include <algorithm>

namespace trovex::sim {
namespace {

constexpr std::uint8_t cmdLoader = 0xFE;
constexpr std::size_t kLoaderHeader = 4;  // 0x20, serial, 0xFE; then a keyword or the loader's data

// How the block faults look on the wire.
constexpr int kLateMs = 700;             // past the tool's 600 ms wait, within its next one
constexpr int kResetMs = 300;            // from the reset to its loader listening again
constexpr std::size_t kTruncatedBy = 2;  // bytes a truncated request lacks
const Bytes kNoise{0x13, 0x37};          // no frame byte among them, and no valid loader check with them

}  // namespace

bool Controller::isLoaderFrame(const Bytes& request) const {
    return request.size() > kLoaderHeader && addressedBySerial(request, cmdLoader);
}

void Controller::catchUp(SimDuration now) {
    now_ = now;
    if (!restart_ || now < restart_->at) return;
    config_.loaderRunning = restart_->intoLoader;
    config_.link = restart_->link;
    if (restart_->netAdr) config_.netAdr = *restart_->netAdr;
    if (restart_->version) {
        config_.fwMajor = restart_->version->major;
        config_.fwMinor = restart_->version->minor;
    }
    restart_.reset();
}

std::optional<DeviceAnswer> Controller::loaderFrame(const Bytes& request) {
    if (!config_.loaderRunning) {
        // The firmware knows only the keyword that starts the bootloader; it confirms it and restarts.
        if (!Bootloader::startsTransfer(request)) return std::nullopt;
        restartIn(config_.loader.startMs, {.intoLoader = true, .link = link()});
        return DeviceAnswer{frameReply(request, faults().badCheck)};
    }
    if (now_ < loaderBusyUntil_) return std::nullopt;
    // A transfer runs with the loader's configuration as it is when "PROG" starts it.
    if (Bootloader::startsTransfer(request)) bootloader_ = Bootloader(config_.loader);
    const std::optional<LoaderMessage> message = bootloader_.hear(request);
    if (!message) return std::nullopt;
    if (bootloader_.ended()) {
        const std::optional<FirmwareVersion> version =
            bootloader_.completed() ? config_.loader.newFirmware : std::nullopt;
        restartIn(config_.loader.restartMs,
                  {.link = link(), .netAdr = config_.loader.restartNetAdr, .version = version});
    }
    return send(*message);
}

std::optional<DeviceAnswer> Controller::send(const LoaderMessage& message) {
    Bytes payload = message.payload;
    Bytes noise;
    int delayMs = 0;
    bool badCheck = faults().badCheck;
    if (message.fault) {
        switch (*message.fault) {
            case BlockFault::Kind::dropped:
                return std::nullopt;
            case BlockFault::Kind::reset:
                bootloader_.reset();
                restartIn(kResetMs, {.intoLoader = true});
                return std::nullopt;
            case BlockFault::Kind::truncated:
                payload.resize(payload.size() - std::min(kTruncatedBy, payload.size()));
                break;
            case BlockFault::Kind::badCheck:
                badCheck = true;
                break;
            case BlockFault::Kind::noiseBefore:
                noise = kNoise;
                break;
            case BlockFault::Kind::late:
                delayMs = kLateMs;
                break;
        }
    }
    Bytes frame = frameReply(payload, badCheck);
    frame.insert(frame.begin(), noise.begin(), noise.end());
    loaderBusyUntil_ = now_ + std::chrono::milliseconds(latencyMs() + faults().lateMs + delayMs);
    return DeviceAnswer{std::move(frame), delayMs};
}

void Controller::restartIn(int ms, Restart restart) {
    restart.at = now_ + std::chrono::milliseconds(ms);
    restart_ = restart;
}

}  // namespace trovex::sim
