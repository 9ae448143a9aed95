/*
 * Checks that a tracing wrapper around a serial facility writes one text line for each write or
 * read, matching what the virtual wire recorded below it. The tests talk through the wrapper,
 * parse its text back into frames and compare times, speeds and bytes with the virtual facility's
 * own record. They also check where a decoded payload appears: on a request's write, and on the
 * read that completes a reply.
 */
#include "link/tracing_serial.h"

#include "link/framing.h"
#include "link/link_mode.h"
#include "link/normal_frame_codec.h"
#include "link/wire_trace.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "sim/controller.h"
#include "sim/scripted_device.h"
#include "sim/virtual_serial.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace trovex {
namespace {

// One trace line read back.
struct TracedFrame {
    double ms = 0;
    std::string direction;
    std::uint32_t baud = 0;
    Bytes bytes;
    // Stays empty when the line has no payload column, which is how a partial read is told from a
    // completed one.
    std::optional<Bytes> payload;
};

// Reads hex words up to a bar or the end of the text; a word that is not a number makes std::stoul
// throw and fails the test.
Bytes parseHex(std::istringstream& words) {
    Bytes bytes;
    std::string word;
    while (words >> word && word != "|") bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    return bytes;
}

std::vector<TracedFrame> parseTrace(const std::string& trace) {
    std::vector<TracedFrame> frames;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        TracedFrame frame;
        std::istringstream words(line);
        std::string unit;
        words >> frame.ms >> unit >> frame.direction >> frame.baud;
        // Two spaces, a bar and a space separate raw bytes from payload. Without them find gives
        // npos, and the substr below then takes the whole line.
        const auto bar = line.find("  | ");
        std::istringstream head(line.substr(0, bar));
        // Skips the time, its unit, the direction and the speed, so that parseHex starts at the
        // first data byte.
        for (int skipped = 0; skipped < 4; ++skipped) head >> unit;
        frame.bytes = parseHex(head);
        if (bar != std::string::npos) {
            std::istringstream tail(line.substr(bar + 4));
            frame.payload = parseHex(tail);
        }
        frames.push_back(frame);
    }
    return frames;
}

Bytes concatenated(const std::vector<TracedFrame>& frames, const std::string& direction) {
    Bytes bytes;
    for (const TracedFrame& frame : frames)
        if (frame.direction == direction) bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
    return bytes;
}

class FrameTrace : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the facility can still be asked, and
    // ports held by the test body are gone by then.
    ~FrameTrace() override { EXPECT_EQ(serial.openPortCount(), 0); }

    std::vector<TracedFrame> traced() const { return parseTrace(trace.str()); }

    // Every write on the wire is a trace line with the same time, speed and bytes, decoded.
    void expectWritesAsOnTheWire(const std::vector<TracedFrame>& frames) const {
        std::vector<TracedFrame> writes;
        for (const TracedFrame& frame : frames)
            if (frame.direction == "PC->bus") writes.push_back(frame);
        const auto wire = serial.writes();
        // Stops this helper on a mismatch, so the loop below cannot index past the shorter list.
        ASSERT_EQ(writes.size(), wire.size()) << trace.str();
        for (std::size_t i = 0; i < wire.size(); ++i) {
            const double wireMs = std::chrono::duration<double, std::milli>(wire[i].at).count();
            // The trace prints milliseconds with three decimals, so the time read back may be off
            // by rounding.
            EXPECT_NEAR(writes[i].ms, wireMs, 0.001);
            EXPECT_EQ(writes[i].baud, wire[i].baud);
            EXPECT_EQ(writes[i].bytes, wire[i].bytes);
        }
    }

    // What the devices sent, in order.
    Bytes answersOnTheWire() const {
        Bytes bytes;
        for (const WireFrame& frame : serial.wire())
            if (frame.direction == Direction::BusToPc)
                bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
        return bytes;
    }

    // The order of these members matters: the port and the tracing wrapper refer to the facility,
    // and the context refers to the wrapper, operator, bus and stop request, so each must be
    // declared after what it uses.
    sim::VirtualSerialFacility serial;
    sim::VirtualPort& com1 = serial.addPort("COM1");
    std::ostringstream trace;
    TracingSerialFacility tracing{serial, trace};
    RecordingOperator op;
    BusSession bus{"COM1", LinkMode::Normal};
    StopRequest stop;
    OperationContext ctx{op, tracing, bus, stop};
};

// Two controllers share the port, one running firmware at address 5 and one in the loader at
// address 9. The second byte of each request carries that address.
TEST_F(FrameTrace, ExchangesInBothLinkModesAreTracedAsOnTheWire) {
    sim::ControllerConfig firmware;
    firmware.serialNo = 1234;
    firmware.netAdr = 5;
    com1.attach<sim::Controller>(firmware);
    sim::ControllerConfig loader;
    loader.serialNo = 777;
    loader.netAdr = 9;
    loader.loaderRunning = true;
    com1.attach<sim::Controller>(loader);

    const Bytes request5{0x20, 0x05, 0xFF, 0xFD, 0x00};
    const Bytes request9{0x20, 0x09, 0xFF, 0xFD, 0x00};
    std::vector<Bytes> replies;
    for (const auto& [mode, request] : {std::pair{LinkMode::Normal, request5}, std::pair{LinkMode::Loader, request9}}) {
        bus.linkMode = mode;
        // The port is local to the loop's body, so it closes before the next pass opens the same
        // one at the other mode's speed.
        const auto port = openInLinkMode(ctx);
        ASSERT_NE(port, nullptr);
        replies.push_back(exchange(ctx, *port, request, 600).reply);
        ASSERT_GE(replies.back().size(), 9u) << trace.str();
    }

    const std::vector<TracedFrame> frames = traced();
    expectWritesAsOnTheWire(frames);
    EXPECT_EQ(concatenated(frames, "bus->PC"), answersOnTheWire()) << trace.str();

    // Each write shows its request; the read that completes a reply shows the reply's payload.
    std::vector<Bytes> requests;
    std::vector<Bytes> payloads;
    std::vector<std::uint32_t> readBauds;
    for (const TracedFrame& frame : frames) {
        // A write traced without a payload becomes an empty entry, so it shows up as a mismatch
        // below instead of being skipped.
        if (frame.direction == "PC->bus") requests.push_back(frame.payload.value_or(Bytes{}));
        // A reply may arrive over several reads; those without a payload are partial and are left
        // out, which leaves one entry per reply.
        if (frame.direction == "bus->PC" && frame.payload) {
            payloads.push_back(*frame.payload);
            readBauds.push_back(frame.baud);
        }
    }
    EXPECT_EQ(requests, (std::vector<Bytes>{request5, request9}));
    // The trace must decode a reply to the same bytes the exchange returned to its caller.
    EXPECT_EQ(payloads, replies);
    EXPECT_EQ(readBauds, (std::vector<std::uint32_t>{19200, 256000}));
}

TEST_F(FrameTrace, ReplyReadInPiecesCarriesItsPayloadOnTheReadThatCompletesIt) {
    const Bytes reply = normal_frame::encodeReply(0x20, 0x05, {0x31, 0x02});
    com1.attach<sim::ScriptedDevice>(19200).then(reply);
    {
        const auto port = tracing.open("COM1");
        port->setLine({19200, 0xF5});
        port->write({0xFA, 0x20, 0x05, 0xFF, 0x03, 0xFD, 0x00, 0x02, 0xF5});
        ASSERT_TRUE(port->waitForAnyByte(600));
        // Takes at most two bytes of the seven-byte frame FA 20 05 31 02 33 F5, so this read
        // cannot complete the reply.
        const Bytes first = port->read(2);
        // Waits for the end byte F5, so that the bytes waiting afterwards include the whole rest
        // of the frame.
        ASSERT_TRUE(port->waitForEventByte(600));
        const Bytes rest = port->read(port->bytesWaiting());
        Bytes both = first;
        both.insert(both.end(), rest.begin(), rest.end());
        ASSERT_EQ(both, reply);
    }

    const std::vector<TracedFrame> frames = traced();
    // One write and two reads.
    ASSERT_EQ(frames.size(), 3u) << trace.str();
    EXPECT_LT(frames[1].bytes.size(), reply.size());
    EXPECT_EQ(concatenated(frames, "bus->PC"), reply);
    EXPECT_FALSE(frames[1].payload.has_value()) << trace.str();
    EXPECT_EQ(frames[2].payload, (Bytes{0x31, 0x02})) << trace.str();
    EXPECT_LE(frames[1].ms, frames[2].ms);
}

TEST_F(FrameTrace, ProbeSpeedIsTracedWithoutADecodedPayload) {
    com1.attach<sim::ScriptedDevice>(230400).then({'K', '6', '4', '0'});
    {
        const auto port = tracing.open("COM1");
        port->setLine({230400, 0x00});
        port->write({0xC8, 0x0D, 0xC8, 0x0D});
        // Moves the facility's time on by 220 ms, which is why the read's line below can be
        // compared as exact text.
        serial.sleep(220);
        port->read(port->bytesWaiting());
    }

    // Compares the full text, which also pins the column layout that parseTrace relies on. The
    // bytes 4B 36 34 30 are the characters K640, and neither line has a payload column.
    EXPECT_EQ(trace.str(),
              "     0.000 ms  PC->bus  230400  C8 0D C8 0D\n"
              "   220.000 ms  bus->PC  230400  4B 36 34 30\n");
}

}  // namespace
}  // namespace trovex
