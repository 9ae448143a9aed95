#pragma once

#include "core/bytes.h"
#include "core/stop_request.h"
#include "link/bus_session.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "operation/operation_context.h"
#include "sim/virtual_serial.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace trovex {

// One operation's world: the recording operator, the virtual serial facility, the bus
// session on port "COM1" in the normal link, the stop request and the context handed to the
// operation. The bus has no ports until a test adds them; every port opened must be closed
// again by the end.
struct OperationFixture {
    OperationFixture() = default;
    OperationFixture(const OperationFixture&) = delete;
    OperationFixture& operator=(const OperationFixture&) = delete;
    ~OperationFixture() { EXPECT_EQ(serial.openPortCount(), 0) << "a port was left open"; }

    // The frames the PC wrote, in order, and the speeds they went at.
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

    // A request payload framed as the tool sends it in each link mode.
    static Bytes normal(const Bytes& payload) { return GetPack(LinkMode::Normal, payload); }
    static Bytes loader(const Bytes& payload) { return GetPack(LinkMode::Loader, payload); }

    RecordingOperator op;
    sim::VirtualSerialFacility serial;
    BusSession bus{"COM1", LinkMode::Normal};
    StopRequest stop;
    OperationContext ctx{op, serial, bus, stop};
};

}  // namespace trovex
