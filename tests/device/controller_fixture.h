#pragma once

#include "core/bytes.h"
#include "sim/controller.h"
#include "sim/virtual_serial.h"
#include "tests/support/operation_fixture.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace trovex {

// An operation's world whose bus has COM1, the port the window starts with, for running
// one operation against simulated controllers there.
struct ControllerFixture : OperationFixture {
    sim::Controller& addController(sim::ControllerConfig config) {
        return port.attach<sim::Controller>(std::move(config));
    }

    sim::VirtualPort& port = serial.addPort("COM1");
};

// A device-information reply payload, cut to `length` bytes.
inline Bytes deviceInfoReply(std::uint8_t infoFlags, std::uint8_t netAdr, std::uint16_t serialNo,
                             std::size_t length = 13) {
    Bytes reply{0x00,
                0x00,
                0x00,
                0x00,
                0x00,
                0x3C,
                2,
                7,
                infoFlags,
                netAdr,
                0x00,
                static_cast<std::uint8_t>(serialNo & 0xFF),
                static_cast<std::uint8_t>(serialNo >> 8)};
    reply.resize(length);
    return reply;
}

// The controller most tests talk to: serial 4660 at address 5, type 0x3C, firmware 2.7.
inline sim::ControllerConfig standardController() {
    sim::ControllerConfig config;
    config.serialNo = 4660;
    config.netAdr = 5;
    config.devType = 0x3C;
    config.fwMajor = 2;
    config.fwMinor = 7;
    config.memSizeKb = 8;
    return config;
}

}  // namespace trovex
