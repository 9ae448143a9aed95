/*
 * Provides the surroundings in which a test runs one operation, along with a standard controller
 * and a builder for device-information replies. A test adds controllers to the port, runs the
 * operation on ctx, and then compares the recorded frames and baud rates with what it expects.
 */
#pragma once

#include "core/shared_state.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/operation_context.h"
#include "sim/controller.h"
#include "sim/virtual_serial.h"
#include "tests/support/recording_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace trovex {

// A window, a virtual bus on COM1 and the shared state, for running one
// operation against simulated controllers.
struct OperationBench {
    OperationBench() = default;
    // Not copyable, since the port of a copy would still refer into the serial facility of the
    // first bench.
    OperationBench(const OperationBench&) = delete;
    OperationBench& operator=(const OperationBench&) = delete;
    // Fails a test that leaves a port open, even if the test itself never looks.
    ~OperationBench() { EXPECT_EQ(serial.openPortCount(), 0) << "a port was left open"; }

    sim::Controller& addController(sim::ControllerConfig config) {
        return port.attach<sim::Controller>(std::move(config));
    }

    // The frames the PC wrote, in order.
    std::vector<Bytes> written() const {
        std::vector<Bytes> frames;
        for (const auto& frame : serial.writes()) frames.push_back(frame.bytes);
        return frames;
    }
    std::vector<std::uint32_t> writtenBauds() const {
        std::vector<std::uint32_t> bauds;
        for (const auto& frame : serial.writes()) bauds.push_back(frame.baud);
        return bauds;
    }
    static Bytes normal(const Bytes& payload) { return GetPack(cmNormal, payload); }
    static Bytes loader(const Bytes& payload) { return GetPack(cmLoader, payload); }
    static std::vector<Bytes> times(int count, const Bytes& frame) { return std::vector<Bytes>(count, frame); }

    // The order of these members matters: port is made from serial, and ctx from window, serial
    // and state, so those must be declared before them.
    sim::VirtualSerialFacility serial;
    sim::VirtualPort& port = serial.addPort("COM1");
    RecordingWindow window;
    SharedState state;
    OperationContext ctx{window, serial, state};
};

// A device-information reply payload, cut to `length` bytes.
inline Bytes deviceInfoReply(std::uint8_t infoFlags, std::uint8_t netAdr, std::uint16_t serialNo,
                             std::size_t length = 13) {
    // The serial number stands at indices 11 and 12, low byte first: 4660 is 0x1234 and gives
    // 0x34, 0x12.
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
    // A length under 13 drops bytes from the end, so 8 leaves out the flags, the address and the
    // serial number.
    reply.resize(length);
    return reply;
}

// The controller most tests talk to: serial 4660 at address 5, type 0x3C, firmware 2.7.
inline sim::ControllerConfig standardController() {
    // Type and firmware must agree with the bytes fixed in deviceInfoReply.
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
