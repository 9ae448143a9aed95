#pragma once

#include "core/bytes.h"
#include "device/requests.h"
#include "firmware/loaded_image.h"
#include "firmware/loader_requests.h"
#include "firmware/update.h"
#include "sim/controller.h"
#include "tests/device/controller_fixture.h"
#include "tests/firmware/firmware_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trovex {

constexpr std::uint16_t kSerialNo = 4660;  // 0x1234
const std::string kImagePath = "/home/tech/images/door-2.8.rom";

// An update's world on COM1, and what the front end hands the update: the loaded image (empty
// until a test gives one), the controller's serial number and the address it is to have after.
struct UpdateWorld : ControllerFixture {
    UpdateOutcome update() { return updateFirmware(ctx, image, serialNo, addressAfter); }

    LoadedImage image;
    SerialNo serialNo = kSerialNo;
    AddressAfterUpdate addressAfter = AddressAfterUpdate::named(0);  // the window's field at its scan setting
};

// The standard controller (serial 4660 at address 5, firmware running), whose loader asks for
// a 600-byte payload in blocks of 255 after one wait request; the same payload loaded, and
// the controller's own address given.
struct UpdateFixture : UpdateWorld {
    explicit UpdateFixture(std::size_t payloadSize = 600) : payload(imagePayload(payloadSize)) {
        sim::ControllerConfig config = standardController();
        config.loader.payload = payload;
        config.loader.blockSize = 255;
        config.loader.waitRequests = 1;
        config.loader.startMs = 50;
        config.loader.restartMs = 500;
        controller = &addController(config);
        image = loadedImage(payload, kImagePath);
        addressAfter = AddressAfterUpdate::named(5);
    }

    sim::ControllerConfig& config() { return controller->config(); }
    sim::BootloaderConfig& loader() { return controller->config().loader; }

    // The loader's messages and the tool's answers, as the tool frames them.
    static Bytes keyword(std::string_view text) { return rqLoaderKeyword(kSerialNo, text); }
    static Bytes header() { return {0x20, 0x34, 0x12, 0xFE}; }
    Bytes blockAnswer(std::uint32_t offset, std::uint8_t count) const {
        Bytes answer = header();
        // Room made first: GCC 12 otherwise warns, wrongly, that the insert writes past the header.
        answer.reserve(answer.size() + 5 + count);
        answer.insert(answer.end(), {0x01, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                                     static_cast<std::uint8_t>(offset >> 16), count});
        answer.insert(answer.end(), payload.begin() + offset, payload.begin() + offset + count);
        return answer;
    }

    Bytes payload;
    sim::Controller* controller = nullptr;
};

}  // namespace trovex
