#pragma once

#include "core/bytes.h"
#include "sim/controller.h"
#include "sim/converter.h"
#include "sim/torvo_net.h"
#include "sim/virtual_serial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace trovex::cli {

// A controller running its firmware; after an update its loader starts firmware 2.16.
inline sim::ControllerConfig siteController(std::uint16_t serialNo, std::uint8_t netAdr, std::uint8_t type = 0x31,
                                            std::uint8_t fwMajor = 2, std::uint8_t fwMinor = 15) {
    sim::ControllerConfig config;
    config.serialNo = serialNo;
    config.netAdr = netAdr;
    config.devType = type;
    config.fwMajor = fwMajor;
    config.fwMinor = fwMinor;
    config.loader.restartMs = 100;
    config.loader.newFirmware = sim::FirmwareVersion{2, 16};
    return config;
}

// A site's bus on COM1 behind its converter, the one port discovery finds.
class SiteBus : public ::testing::Test {
protected:
    ~SiteBus() override { EXPECT_EQ(serial.openPortCount(), 0) << "a port was left open"; }

    sim::Controller& add(sim::ControllerConfig config) { return com1.attach<sim::Controller>(std::move(config)); }
    sim::TorvoNet& addTorvoNet(std::uint16_t serialNo, std::uint8_t netAdr,
                               std::vector<sim::ControllerConfig> controllers) {
        sim::TorvoNetConfig config;
        config.self.serialNo = serialNo;
        config.self.netAdr = netAdr;
        config.controllers = std::move(controllers);
        return com1.attach<sim::TorvoNet>(std::move(config));
    }

    // The frames the PC wrote, bytes only, from the `from`th on.
    std::vector<Bytes> writtenFrom(std::size_t from) const {
        std::vector<Bytes> frames;
        const auto writes = serial.writes();
        for (std::size_t i = from; i < writes.size(); ++i) frames.push_back(writes[i].bytes);
        return frames;
    }

    sim::VirtualSerialFacility serial;
    sim::VirtualPort& com1 = serial.addPort("COM1");
    sim::Converter& converter = com1.attach<sim::Converter>();
};

}  // namespace trovex::cli
