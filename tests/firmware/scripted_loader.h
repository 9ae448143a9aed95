#pragma once

#include "core/bytes.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "sim/controller.h"
#include "sim/scripted_device.h"
#include "tests/device/controller_fixture.h"
#include "tests/firmware/firmware_image.h"
#include "tests/firmware/update_fixture.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace trovex {

// A scripted device that lets a test act on each write it hears, before it answers: ask
// for a stop, pull the plug.
class WatchedScriptedDevice : public sim::ScriptedDevice {
public:
    using ScriptedDevice::ScriptedDevice;

    std::function<void(const Bytes& write)> onWrite;

protected:
    std::optional<sim::DeviceAnswer> answer(const Bytes& write) override {
        if (onWrite) onWrite(write);
        return ScriptedDevice::answer(write);
    }
};

// An update against scripted answers, one device in each link: every write the tool makes
// at a link's speed takes the next answer of that link's script; a used-up script is silent.
// The address given is 0, so the restarted controller keeps its own.
struct ScriptedUpdate : UpdateWorld {
    ScriptedUpdate() { image = loadedImage(imagePayload(8), kImagePath); }

    // One exchange's worth of script: a reply taken at once, three silent attempts ("Z"), or
    // three spoilt frames (an empty result).
    void reply(sim::ScriptedDevice& device, const Bytes& payload, int delayMs = 0) {
        device.then(frame(device, payload), delayMs);
    }
    void silent(sim::ScriptedDevice& device) {
        for (int attempt = 0; attempt < 3; ++attempt) device.then({});
    }
    void unusable(sim::ScriptedDevice& device) {
        for (int attempt = 0; attempt < 3; ++attempt) device.then(frame(device, {0x20, 0x34, 0x12, 0xFE, 0x01}, true));
    }

    static Bytes frame(const sim::ScriptedDevice& device, const Bytes& payload, bool badCheck = false) {
        return device.baud() == sim::kLoaderBaud ? loader_frame::encodeReply(payload, badCheck)
                                                 : normal_frame::encodeReply(0x20, 5, payload, badCheck);
    }

    // A loader message: the header the tool echoes, then `tail`.
    static Bytes message(std::initializer_list<std::uint8_t> tail) {
        Bytes message = UpdateFixture::header();
        // Room made first: GCC 12 otherwise warns, wrongly, that the insert writes past the header.
        message.reserve(message.size() + tail.size());
        message.insert(message.end(), tail);
        return message;
    }

    // The tool's payloads as the devices decoded them, in order.
    static std::vector<Bytes> heardPayloads(const sim::ScriptedDevice& device) {
        std::vector<Bytes> payloads;
        for (const Bytes& write : device.heard()) {
            const auto payload = device.baud() == sim::kLoaderBaud ? loader_frame::decodeRequest(write)
                                                                   : normal_frame::decodeRequest(write);
            payloads.push_back(payload.value_or(Bytes{}));
        }
        return payloads;
    }

    sim::ScriptedDevice& firmware = port.attach<sim::ScriptedDevice>(sim::kFirmwareBaud);
    WatchedScriptedDevice& loader = port.attach<WatchedScriptedDevice>(sim::kLoaderBaud);
};

}  // namespace trovex
