#pragma once

#include "link/framing.h"
#include "link/link_mode.h"
#include "sim/controller.h"
#include "sim/virtual_serial.h"

#include <gtest/gtest.h>

namespace trovex::sim {

// A port with one controller behind it, and one request-and-reply at a time.
class ControllerBusTest : public ::testing::Test {
protected:
    static ControllerConfig sampleConfig() {
        ControllerConfig config;
        config.serialNo = 1234;  // D2 04
        config.netAdr = 5;
        config.devType = 0x31;
        config.fwMajor = 2;
        config.fwMinor = 15;
        config.infoLines = {"Door A", "Дверь Б"};
        config.memSizeKb = 8;
        config.devMode = 0x11;
        return config;
    }

    // Opens the port in `mode`, writes the framed request, waits 600 ms for the end byte
    // and gives the raw bytes waiting.
    Bytes rawExchange(LinkMode mode, const Bytes& request) {
        auto port = facility.open("COM1");
        port->setLine({linkBaud(mode), replyEndByte(mode)});
        port->write(GetPack(mode, request));
        port->waitForEventByte(600);
        return port->read(port->bytesWaiting());
    }

    Bytes exchange(LinkMode mode, const Bytes& request) { return UnPack(mode, rawExchange(mode, request)); }

    VirtualSerialFacility facility;
    VirtualPort& com1 = facility.addPort("COM1");
    Controller& controller = com1.attach<Controller>(sampleConfig());
};

}  // namespace trovex::sim
