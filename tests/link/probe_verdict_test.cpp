/*
 * Runs probeConverter against virtual ports with a converter, no device or a fault, and checks its
 * verdict. The write count separates refusals before the probe, which send nothing, from the cases
 * where a single probe went out. No case may leave the port open.
 */
#include "link/probe_verdict.h"

#include "sim/converter.h"
#include "sim/virtual_serial.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace trovex {
namespace {

// The verdict says what was found, or which step the system refused; the port is closed again.
TEST(ProbeVerdict, SaysWhatTheProbeFound) {
    struct Case {
        const char* name;
        std::function<void(sim::VirtualPort&)> arrange;
        ProbeVerdict verdict;
        std::size_t writes;
    };
    // Builds an arrange step for a converter in the given mode; the mode is captured by value
    // because the step runs after this lambda has returned.
    const auto converter = [](char mode) {
        return [mode](sim::VirtualPort& port) {
            sim::ConverterConfig config;
            config.mode = mode;
            port.attach<sim::Converter>(config);
        };
    };
    const Case cases[] = {
        {"mode Normal", converter('0'), ProbeVerdict::ModeNormal, 1},
        {"another mode", converter('2'), ProbeVerdict::OtherMode, 1},
        {"silence", [](auto&) {}, ProbeVerdict::NoAnswer, 1},
        {"unplugged after the probe", [](auto& port) { port.unplugAfter(3); }, ProbeVerdict::NoAnswer, 1},
        {"absent", [](auto& port) { port.setAbsent(true); }, ProbeVerdict::CannotOpen, 0},
        {"speed refused", [](auto& port) { port.refuseBaud(230400); }, ProbeVerdict::CannotSetSpeed, 0},
        {"timeouts refused", [](auto& port) { port.setRefuseTimeouts(true); }, ProbeVerdict::CannotSetTimeouts, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::VirtualSerialFacility serial;
        c.arrange(serial.addPort("COM1"));

        EXPECT_EQ(probeConverter(serial, "COM1"), c.verdict);
        EXPECT_EQ(serial.writes().size(), c.writes) << serial.dumpWire();
        EXPECT_EQ(serial.openPortCount(), 0);
    }
}

// The port exists and has a converter attached, so the verdict and the lack of writes come from
// the name alone and not from a missing port.
TEST(ProbeVerdict, NameWithBackslashIsNotOpened) {
    sim::VirtualSerialFacility serial;
    serial.addPort("COM\\3").attach<sim::Converter>();

    EXPECT_EQ(probeConverter(serial, "COM\\3"), ProbeVerdict::BadPortName);
    EXPECT_TRUE(serial.writes().empty());
}

}  // namespace
}  // namespace trovex
