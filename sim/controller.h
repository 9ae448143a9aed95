#pragma once

#include "core/bytes.h"
#include "sim/bootloader.h"
#include "sim/sim_device.h"
#include "sim/sim_time.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trovex::sim {

// The two links a controller answers in: normal frames at 19200 baud, loader frames at 256000.
enum class Link { normal, loader };

// A door controller as the tool meets it: its firmware answers normal frames at 19200 baud;
// while its bootloader runs it answers loader frames at 256000 baud. "PROG" in the firmware
// starts the bootloader, which then answers in the link the "PROG" came in; the firmware the
// bootloader starts after an update keeps the link of the transfer.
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
    // The link it answers in; when unset, the loader link while its bootloader runs, else the normal one.
    std::optional<Link> link{};
    BootloaderConfig loader{};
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
    void catchUp(SimDuration now) override;

    // Its state now: the address follows rqSetNetAdr.
    const ControllerConfig& config() const { return config_; }
    ControllerConfig& config() { return config_; }
    int doorOpenings() const { return doorOpenings_; }
    const Bootloader& bootloader() const { return bootloader_; }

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

    // A restart under way: silent until `at`, then running the loader or the firmware.
    struct Restart {
        SimDuration at{0};
        bool intoLoader = false;
        std::optional<Link> link{};
        std::optional<std::uint8_t> netAdr{};
        std::optional<FirmwareVersion> version{};
    };

    Link link() const;
    bool addressedBySerial(const Bytes& request, std::uint8_t command) const;
    bool isForSerial(const Bytes& request, std::size_t size, std::uint8_t command) const;
    bool isForAddress(const Bytes& request, std::size_t size, std::uint8_t command) const;
    bool isLoaderFrame(const Bytes& request) const;
    std::optional<DeviceAnswer> loaderFrame(const Bytes& request);
    std::optional<DeviceAnswer> send(const LoaderMessage& message);
    void restartIn(int ms, Restart restart);
    Bytes frameReply(const Bytes& reply, bool badCheck) const;
    Bytes deviceInfo(const Bytes& request) const;
    Bytes infoLine(const Bytes& request) const;
    Bytes configuration(const Bytes& request) const;
    Bytes netAdrReply(const Bytes& request) const;

    ControllerConfig config_;
    int doorOpenings_ = 0;
    std::map<ControllerRequest, std::optional<Bytes>> overrides_;
    Bootloader bootloader_{config_.loader};
    SimDuration now_{0};
    std::optional<Restart> restart_;
    SimDuration loaderBusyUntil_{0};  // it hears nothing until its last message has gone out
};

}  // namespace trovex::sim
