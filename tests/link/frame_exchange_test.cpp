/*
 * Runs exchangeFrames against a scripted device on a virtual port and checks both what it returns
 * and how many writes it made. Each case arranges the device or a fault first, then opens the port
 * in normal mode's line settings and sends the same request. The write count shows the retries: a
 * good reply ends the exchange after one write, while bad frames or silence use up three.
 */
#include "link/frame_exchange.h"

#include "link/framing.h"
#include "link/normal_frame_codec.h"
#include "link/port_opening.h"
#include "sim/scripted_device.h"
#include "sim/virtual_serial.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>

namespace trovex {
namespace {

const Bytes kRequest{0x20, 0x05, 0xFF, 0xFD, 0x00};
// Ends in FA F5 FF, the bytes a normal frame has to escape, so this reply also exercises
// unescaping.
const Bytes kNineBytes{0x31, 0x01, 0x02, 0x34, 0x12, 0x05, 0xFA, 0xF5, 0xFF};
constexpr int kWaitMs = 600;

Bytes normalReply(const Bytes& data) { return normal_frame::encodeReply(kRequest[0], kRequest[1], data); }

// What came of the exchange is a value: the reply, a timeout, or the port's failure with the
// reply of the last attempt that finished.
TEST(FrameExchange, GivesWhatCameOfIt) {
    // The order must match the alternatives of ExchangeOutcome, because the kind is compared with
    // the variant's index below.
    enum class Kind { Answered, TimedOut, PortFailed };
    struct Case {
        const char* name;
        std::function<void(sim::VirtualPort&, sim::ScriptedDevice&)> arrange;
        Kind kind;
        Bytes reply;  // the answer's, or the failed port's last reply
        std::size_t writes;
    };
    // One answered attempt makes five I/O calls: write, clear errors, wait, bytes waiting, read.
    const Case cases[] = {
        {"a long reply", [](auto&, auto& device) { device.then(normalReply(kNineBytes)); }, Kind::Answered, kNineBytes,
         1},
        {"a bad frame three times",
         [](auto&, auto& device) { device.then({0xF5}).then({0xF5}).then({0xF5}); },
         Kind::Answered,
         {},
         3},
        {"silence", [](auto&, auto& device) { device.faults().silent = true; }, Kind::TimedOut, {}, 3},
        {"unplugged in the first wait", [](auto& port, auto&) { port.unplugAfter(2); }, Kind::PortFailed, {}, 1},
        {"unplugged in the second attempt",
         [](auto& port, auto& device) {
             device.then(normalReply({0x01, 0x02}));
             // Five calls finish the first attempt and the sixth is the second write, so the port
             // fails after two writes with 01 02 as the last reply.
             port.unplugAfter(6);
         },
         Kind::PortFailed,
         {0x01, 0x02},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::VirtualSerialFacility serial;
        sim::VirtualPort& com1 = serial.addPort("COM1");
        // The unplug count set here is not used up by opening the port: with unplugAfter(2) the
        // write still goes out and the wait is what fails.
        c.arrange(com1, com1.attach<sim::ScriptedDevice>(19200));
        PortOpening opening = openPort(serial, "COM1", {19200, 0xF5});
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SerialPort>>(opening));

        const ExchangeOutcome outcome =
            exchangeFrames(*std::get<std::unique_ptr<SerialPort>>(opening), LinkMode::Normal, kRequest, kWaitMs);

        ASSERT_EQ(outcome.index(), static_cast<std::size_t>(c.kind)) << serial.dumpWire();
        if (const auto* answered = std::get_if<Answered>(&outcome)) {
            EXPECT_EQ(answered->reply, c.reply);
        }
        if (const auto* failed = std::get_if<PortFailed>(&outcome)) {
            EXPECT_EQ(failed->port, "COM1");
            EXPECT_EQ(failed->reason.reason, PortFailure::Reason::Disconnected);
            EXPECT_EQ(failed->lastReply, c.reply);
        }
        EXPECT_EQ(serial.writes().size(), c.writes) << serial.dumpWire();
        // A retry must repeat the request's frame byte for byte.
        for (const auto& write : serial.writes()) EXPECT_EQ(write.bytes, GetPack(LinkMode::Normal, kRequest));
    }
}

}  // namespace
}  // namespace trovex
