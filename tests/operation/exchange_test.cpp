/*
 * Exercises one request-and-reply exchange on a virtual serial line: how often the request is
 * sent, which reply stands, and what status and log lines come out. A test scripts the device's
 * answers or faults, opens the port for the bus's link mode, runs exchange() and compares the
 * result with the writes recorded on the line. Bus settings must be in place before the port
 * opens. Waits are measured in the simulation's time. Case tables build a fresh OperationFixture
 * per case, because a failed port marks the whole context.
 */
#include "operation/exchange.h"

#include "link/framing.h"
#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "operation/port_access.h"
#include "sim/scripted_device.h"
#include "tests/support/operation_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace trovex {

// Statuses by name in failing tests' messages; found by argument lookup, so not in the unnamed namespace.
void PrintTo(ExchangeResult::Status status, std::ostream* out) {
    // Indexed by the status's numeric value, so the names must stand in the enumerators' order; a
    // new status needs a name here or the lookup runs past the array.
    constexpr const char* kNames[] = {"Answered", "TimedOut", "PortFailed"};
    *out << kNames[static_cast<int>(status)];
}

namespace {

using sim::millis;

const Bytes kRequest{0x20, 0x05, 0xFF, 0xFD, 0x00};
// Holds 0xF5, the end byte of normal framing, within the data, so replies built from it also show
// that this byte does not cut the payload short.
const Bytes kNineBytes{0x31, 0x01, 0x02, 0x34, 0x12, 0x05, 0xFA, 0xF5, 0xFF};
constexpr int kWaitMs = 600;

// A controller's reply echoes the request's two leading bytes.
Bytes normalReply(const Bytes& data) { return normal_frame::encodeReply(kRequest[0], kRequest[1], data); }

class Exchange : public testing::Test, protected OperationFixture {
protected:
    sim::VirtualPort& com1 = serial.addPort("COM1");
    sim::ScriptedDevice& controller = com1.attach<sim::ScriptedDevice>(19200);

    // Opens the port and link mode the bus names at the time of the call, runs one exchange and
    // closes the port on return. ASSERT macros need a void function, so a failed open is recorded
    // by hand and gives a default result.
    ExchangeResult exchangeOnTheBus(const Bytes& payload = kRequest) {
        const std::unique_ptr<SerialPort> port = openInLinkMode(ctx);
        if (!port) {
            ADD_FAILURE() << "port not opened";
            return {};
        }
        return exchange(ctx, *port, payload, kWaitMs);
    }

    std::vector<WireFrame> writes() const { return serial.writes(); }

    void expectWrites(std::size_t count, const Bytes& frame) const {
        const auto written = writes();
        ASSERT_EQ(written.size(), count) << serial.dumpWire();
        for (const auto& write : written) EXPECT_EQ(write.bytes, frame) << serial.dumpWire();
    }
};

TEST_F(Exchange, SilentBusTimesOutAfterThreeWaits) {
    controller.faults().silent = true;

    const ExchangeResult result = exchangeOnTheBus();

    EXPECT_TRUE(result.timedOut());
    EXPECT_TRUE(result.reply.empty());
    expectWrites(3, GetPack(LinkMode::Normal, kRequest));
    const auto written = writes();
    // Three writes leave two gaps to measure: a full 600 ms wait with less than 10 ms on top.
    for (std::size_t i = 1; i < written.size(); ++i) {
        const double gap = millis(written[i].at - written[i - 1].at);
        EXPECT_GE(gap, 600.0);
        EXPECT_LT(gap, 610.0);
    }
    EXPECT_TRUE(op.log.empty());
}

// The end of the reply cuts the 600 ms wait short; under 50 ms in total leaves no room for the
// rest of it.
TEST_F(Exchange, LongReplyEndsTheExchangeAtOnce) {
    controller.then(normalReply(kNineBytes));

    EXPECT_EQ(exchangeOnTheBus().reply, kNineBytes);
    expectWrites(1, GetPack(LinkMode::Normal, kRequest));
    EXPECT_LT(millis(serial.elapsed()), 50.0);
}

// Two bytes are too few to end the exchange, so the request goes out again. Replies are not
// joined: 05 06 replaces 01 02 and 03 04.
TEST_F(Exchange, ShortRepliesAreAskedForThreeTimesAndTheLastStands) {
    controller.then(normalReply({0x01, 0x02})).then(normalReply({0x03, 0x04})).then(normalReply({0x05, 0x06}));

    EXPECT_EQ(exchangeOnTheBus().reply, (Bytes{0x05, 0x06}));
    expectWrites(3, GetPack(LinkMode::Normal, kRequest));
}

TEST_F(Exchange, BadCheckIsAskedForAgain) {
    controller.then(normal_frame::encodeReply(kRequest[0], kRequest[1], kNineBytes, /*badCheck=*/true))
        .then(normalReply(kNineBytes));

    EXPECT_EQ(exchangeOnTheBus().reply, kNineBytes);
    expectWrites(2, GetPack(LinkMode::Normal, kRequest));
}

TEST_F(Exchange, IgnoresNoiseBeforeTheFrame) {
    Bytes noisy{0x00, 0x13, 0x55};
    const Bytes reply = normalReply(kNineBytes);
    noisy.insert(noisy.end(), reply.begin(), reply.end());
    controller.then(noisy);

    EXPECT_EQ(exchangeOnTheBus().reply, kNineBytes);
    expectWrites(1, GetPack(LinkMode::Normal, kRequest));
}

TEST_F(Exchange, EndByteWithoutValidFrameGivesEmpty) {
    // The end byte ends the wait in all three attempts, but no frame can be taken out. Something
    // did come, so the status is Answered, with an empty reply.
    controller.then({0xF5}).then({0x11, 0xF5}).then({0xFA, 0x20, 0x05, 0x11, 0x12, 0xF5});

    const ExchangeResult result = exchangeOnTheBus();
    EXPECT_EQ(result.status, ExchangeResult::Status::Answered);
    EXPECT_TRUE(result.reply.empty());
    expectWrites(3, GetPack(LinkMode::Normal, kRequest));
}

TEST_F(Exchange, FramesInTheLoaderFormatOnAPortOpenedForTheLoader) {
    sim::VirtualPort& com2 = serial.addPort("COM2");
    auto& bootloader = com2.attach<sim::ScriptedDevice>(256000);
    bootloader.then(loader_frame::encodeReply(kNineBytes));
    // The helper opens what the bus names, so this must come before the call.
    bus = {"COM2", LinkMode::Loader};

    EXPECT_EQ(exchangeOnTheBus().reply, kNineBytes);
    const auto written = writes();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].bytes, GetPack(LinkMode::Loader, kRequest));
    EXPECT_EQ(written[0].baud, 256000u);
}

// What the exchange came to is told apart from what came: a one-byte reply 0x5A is an answer
// like any other, and a port that fails after a timeout has failed rather than timed out.
TEST(ExchangeStatus, SaysWhatTheExchangeCameTo) {
    using Status = ExchangeResult::Status;
    struct Case {
        const char* name;
        std::function<void(OperationFixture&, sim::VirtualPort&, sim::ScriptedDevice&)> arrange;
        Status status;
        Bytes reply;
        bool failureShown;  // the exchange's failure line and the port's reason
    };
    const Case cases[] = {
        {"a long reply", [](auto&, auto&, auto& device) { device.then(normalReply(kNineBytes)); }, Status::Answered,
         kNineBytes, false},
        {"a one-byte reply 0x5A",
         [](auto&, auto&, auto& device) {
             // One byte is a short reply, so all three attempts need an answer; with fewer the
             // last would time out.
             for (int attempt = 0; attempt < 3; ++attempt) device.then(normalReply({0x5A}));
         },
         Status::Answered,
         {0x5A},
         false},
        {"end bytes without a frame",
         [](auto&, auto&, auto& device) { device.then({0xF5}).then({0xF5}).then({0xF5}); },
         Status::Answered,
         {},
         false},
        {"silence", [](auto&, auto&, auto& device) { device.faults().silent = true; }, Status::TimedOut, {}, false},
        {"a short reply, then silence",
         [](auto&, auto&, auto& device) {
             // The script is used up by the first request, so the later attempts time out and the
             // short reply is not kept.
             device.then(normalReply({0x01, 0x02}));
         },
         Status::TimedOut,
         {},
         false},
        // A timed-out attempt makes three I/O calls: write, clear errors, wait.
        {"silence, then the port fails",
         [](auto&, auto& port, auto& device) {
             device.faults().silent = true;
             // The first attempt takes calls 1 to 3 and the second attempt's write is the 4th, so
             // the port fails at the call after that write.
             port.unplugAfter(4);
         },
         Status::PortFailed,
         {},
         true},
        {"a port failed before",
         [](auto& world, auto&, auto&) { world.ctx.portFailed = true; },
         Status::PortFailed,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh per case, because portFailed stays set in a context and would spoil the cases
        // after it.
        OperationFixture world;
        sim::VirtualPort& com1 = world.serial.addPort("COM1");
        sim::ScriptedDevice& device = com1.attach<sim::ScriptedDevice>(19200);
        c.arrange(world, com1, device);
        const auto port = openInLinkMode(world.ctx);
        ASSERT_NE(port, nullptr);

        const ExchangeResult result = exchange(world.ctx, *port, kRequest, kWaitMs);

        EXPECT_EQ(result.status, c.status) << world.serial.dumpWire();
        EXPECT_EQ(result.reply, c.reply);
        const std::vector<std::string> failureLines{world.op.text(TextId::exchangeFailed),
                                                    "COM1: the device was disconnected"};
        EXPECT_EQ(world.op.log, c.failureShown ? failureLines : std::vector<std::string>{});
    }
}

// No purge before a write: a reply that comes after its exchange has ended is read together
// with the next exchange's reply. The normal unframing keeps the last frame of what it reads,
// the loader unframing the first.
TEST(ExchangeLateReply, IsReadWithTheNextReply) {
    struct Case {
        const char* name;
        LinkMode mode;
        std::uint32_t baud;
        Bytes (*frame)(const Bytes& payload);
        bool lateReplyStands;
    };
    const Case cases[] = {
        {"normal framing", LinkMode::Normal, 19200, normalReply, false},
        {"loader framing", LinkMode::Loader, 256000,
         [](const Bytes& payload) { return loader_frame::encodeReply(payload); }, true},
    };
    // Six bytes are enough to end an exchange at once, and the leading byte tells which reply came
    // back.
    const Bytes late{0x31, 0x01, 0x02, 0x03, 0x04, 0x05};
    const Bytes taken{0x32, 0x01, 0x02, 0x03, 0x04, 0x05};
    const Bytes next{0x33, 0x01, 0x02, 0x03, 0x04, 0x05};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationFixture world;
        world.bus.linkMode = c.mode;
        // The first attempt's reply comes after its wait, once the second attempt's has been taken.
        world.serial.addPort("COM1")
            .attach<sim::ScriptedDevice>(c.baud)
            .then(c.frame(late), kWaitMs + 100)
            .then(c.frame(taken))
            .then(c.frame(next));
        const auto port = openInLinkMode(world.ctx);
        ASSERT_NE(port, nullptr);

        // The first wait ends at 600 ms, and the second request is answered with taken. The late
        // reply is due at 700 ms, and the sleep below carries time to about 800 ms.
        EXPECT_EQ(exchange(world.ctx, *port, kRequest, kWaitMs).reply, taken);
        world.serial.sleep(200);  // the late reply comes in between the two exchanges
        EXPECT_EQ(exchange(world.ctx, *port, kRequest, kWaitMs).reply, c.lateReplyStands ? late : next)
            << world.serial.dumpWire();
        // Two requests in the first exchange, whose first attempt timed out, and one in the
        // second.
        EXPECT_EQ(world.serial.writes().size(), 3u);
    }
}

TEST_F(Exchange, FailureGivesTheExceptLineAndTheLastFinishedAttempt) {
    struct Case {
        const char* name;
        // How many calls go through before the port fails: with 0 the write fails, with 2 the
        // wait. With 6 the whole first attempt and the second write pass, so the first attempt's
        // 01 02 is what remains.
        int ioCallsBeforeUnplug;
        Bytes result;
    };
    // One attempt makes five I/O calls: write, clear errors, wait, bytes waiting, read.
    const Case cases[] = {
        {"during the first write", 0, {}},
        {"during the first wait", 2, {}},
        {"during the second attempt", 6, {0x01, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationFixture world;
        sim::VirtualPort& port = world.serial.addPort("COM1");
        port.attach<sim::ScriptedDevice>(19200).then(normalReply({0x01, 0x02})).then(normalReply(kNineBytes));
        {
            // The inner block closes the port before the open ports are counted below.
            const auto open = openInLinkMode(world.ctx);
            ASSERT_NE(open, nullptr);
            port.unplugAfter(c.ioCallsBeforeUnplug);
            const ExchangeResult failed = exchange(world.ctx, *open, kRequest, kWaitMs);
            EXPECT_TRUE(failed.portFailed());
            EXPECT_EQ(failed.reply, c.result);
            // The port has failed for the operation: a further exchange sends nothing.
            const std::size_t writes = world.serial.writes().size();
            const ExchangeResult after = exchange(world.ctx, *open, kRequest, kWaitMs);
            EXPECT_TRUE(after.portFailed());
            EXPECT_EQ(after.reply, Bytes{});
            EXPECT_EQ(world.serial.writes().size(), writes);
        }
        // One pair of lines for two failed exchanges: the second adds nothing to the log.
        EXPECT_EQ(world.op.log, (std::vector<std::string>{world.op.text(TextId::exchangeFailed),
                                                          "COM1: the device was disconnected"}));
        EXPECT_TRUE(world.op.logFile.empty());
        EXPECT_EQ(world.serial.openPortCount(), 0);
    }
}

}  // namespace
}  // namespace trovex
