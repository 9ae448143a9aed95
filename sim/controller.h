#pragma once

#include "core/bytes.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trovex::sim {

// A door controller as the tool meets it: its firmware answers normal frames at 19200 baud;
// while its bootloader runs it answers loader frames at 256000 baud.
struct ControllerConfig {
    std::uint16_t serialNo = 1;
    std::uint8_t netAdr = 1;
    std::uint8_t devType = 0x31;
    std::uint8_t fwMajor = 1;
    std::uint8_t fwMinor = 0;
    std::vector<std::string> infoLines;  // UTF-8; sent in the controllers' code page
    std::uint8_t memSizeKb = 8;          // 0..15
    std::uint8_t devMode = 0;            // 0x11: Wiegand
    bool loaderRunning = false;
};

// The request kinds the controller tells apart.
enum class ControllerRequest {
    rqDevInfoSN,
    rqDevInfoNA,
    rqInfoLine,
    rqConfig,
    rqGetNetAdr,
    rqSetNetAdr,
    rqOpenDoor,
};

constexpr std::uint32_t kFirmwareBaud = 19200;
constexpr std::uint32_t kLoaderBaud = 256000;

class Controller : public SimDevice {
public:
    explicit Controller(ControllerConfig config = {});

    std::uint32_t baud() const override;

    // Its state now: the address follows rqSetNetAdr.
    const ControllerConfig& config() const { return config_; }
    ControllerConfig& config() { return config_; }
    int doorOpenings() const { return doorOpenings_; }

    // Answers this kind of request with `reply` as its payload (framed as usual), or not at all
    // when `reply` is empty-optional, in place of its own answer.
    void overrideReply(ControllerRequest kind, std::optional<Bytes> reply);
    void clearOverride(ControllerRequest kind);

    // The reply payload to a request payload, unframed; nothing when the request is for another
    // device. A Torvo-Net converter relays requests to the controllers behind it through this.
    std::optional<Bytes> replyTo(const Bytes& request);

protected:
    std::optional<DeviceAnswer> answer(const Bytes& write) override;

private:
    // One request kind: which payloads it is, and the reply data it gets.
    struct Handler {
        ControllerRequest kind;
        std::function<bool(const Controller&, const Bytes&)> matches;
        std::function<Bytes(Controller&, const Bytes&)> reply;
    };
    static const std::vector<Handler>& handlers();

    bool isForSerial(const Bytes& request, std::size_t size, std::uint8_t command) const;
    bool isForAddress(const Bytes& request, std::size_t size, std::uint8_t command) const;
    Bytes frameReply(const Bytes& reply) const;
    Bytes deviceInfo(const Bytes& request) const;
    Bytes infoLine(const Bytes& request) const;
    Bytes configuration(const Bytes& request) const;
    Bytes netAdrReply(const Bytes& request) const;

    ControllerConfig config_;
    int doorOpenings_ = 0;
    std::map<ControllerRequest, std::optional<Bytes>> overrides_;
};

}  // namespace trovex::sim
