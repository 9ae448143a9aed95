#pragma once

#include "core/bytes.h"
#include "sim/controller.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace trovex::sim {

constexpr std::uint8_t kTorvoNetDevType = 0x27;

// What a Torvo-Net converter says of itself before a bus file or a test says more.
inline ControllerConfig torvoNetIdentity() {
    ControllerConfig config;
    config.devType = kTorvoNetDevType;
    return config;
}

// A Torvo-Net converter and the sub-network behind it.
struct TorvoNetConfig {
    // Its own answers, as a controller's: serial number, address, type, firmware, information lines.
    ControllerConfig self = torvoNetIdentity();
    // Behind it, in the order of its list: the controllers, then the Torvo-Net converters.
    std::vector<ControllerConfig> controllers;
    std::vector<TorvoNetConfig> torvoNets;
    // How many state requests find the list not ready yet.
    int notReadyAnswers = 0;
};

// A Torvo-Net converter on the bus, at 19200 baud in normal frames. It answers the range search
// for its own serial number, the requests a controller answers about itself, and the requests
// about its sub-network: the state of its list and each entry. Any other request it relays to
// the devices behind it and sends back the reply one of them gives; they do not hear the range
// search, and a controller whose loader runs answers through it with its loader flag set.
class TorvoNet : public SimDevice {
public:
    explicit TorvoNet(TorvoNetConfig config);

    std::uint32_t baud() const override { return kFirmwareBaud; }

    // The reply payload to a request payload, its own or relayed; nothing when nobody here answers.
    std::optional<Bytes> replyTo(const Bytes& request);

    int stateRequests() const { return stateRequests_; }

protected:
    std::optional<DeviceAnswer> answer(const Bytes& write) override;

private:
    std::optional<Bytes> subnetReply(const Bytes& request);
    std::vector<std::uint16_t> entries() const;

    Controller self_;
    std::vector<Controller> controllers_;
    std::vector<std::unique_ptr<TorvoNet>> torvoNets_;
    int notReadyAnswers_;
    int stateRequests_ = 0;
};

}  // namespace trovex::sim
