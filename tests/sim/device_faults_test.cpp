/*
 * Checks the faults a simulated device can be given, and how a converter answers the discovery
 * probe. Faults are switched on through the device's faults() before the exchange and stay on for
 * the rest of the test. The controller tests use the shared request and reply helpers, while the
 * converter has its own fixture with no controller on the port. Time is virtual, so waits and late
 * replies are checked against exact clock values.
 */
#include "controller_bus_fixture.h"

#include "sim/converter.h"

namespace trovex::sim {
namespace {

const Bytes kDevInfoNA{0x20, 0x05, 0xFF, 0xFD, 0x00};

class DeviceFaultsTest : public ControllerBusTest {};

TEST_F(DeviceFaultsTest, SilentDeviceAnswersNothing) {
    controller.faults().silent = true;
    EXPECT_TRUE(rawExchange(LinkMode::Normal, kDevInfoNA).empty());
    // The equality also holds opening, setting the line and writing to no virtual time at all;
    // only the wait moves the clock.
    EXPECT_EQ(facility.elapsed(), std::chrono::milliseconds(600));
}

TEST_F(DeviceFaultsTest, EchoingDeviceSendsBackWhatItHears) {
    controller.faults().echo = true;
    // The request is for address 9 while the controller has 5, so the bytes that return can only
    // be the echo and not an answer.
    EXPECT_EQ(rawExchange(LinkMode::Normal, {0x20, 0x09, 0xFF, 0xFD, 0x00}),
              GetPack(LinkMode::Normal, {0x20, 0x09, 0xFF, 0xFD, 0x00}));
}

TEST_F(DeviceFaultsTest, NoiseComesBeforeTheReply) {
    // Neither byte is 0xF5. A noise byte equal to the end byte would finish the wait before the
    // reply is in.
    controller.faults().noise = {0x00, 0x13};
    const Bytes raw = rawExchange(LinkMode::Normal, kDevInfoNA);
    ASSERT_GE(raw.size(), 3u);
    EXPECT_EQ(raw[0], 0x00);
    EXPECT_EQ(raw[1], 0x13);
    EXPECT_EQ(raw[2], 0xFA);
    EXPECT_EQ(UnPack(LinkMode::Normal, raw).size(), 13u);
}

TEST_F(DeviceFaultsTest, BadCheckByteSpoilsTheReplyInBothFramings) {
    controller.faults().badCheck = true;
    // The escaped check of rqGetNetAdr's reply with address 0x2A (its check would be 0xFA)
    // must stay a well-formed frame with a wrong check.
    controller.config().netAdr = 0x20 ^ 0xD2 ^ 0x04 ^ 0xF0 ^ 0x01 ^ 0xFA;
    for (const bool loader : {false, true}) {
        controller.config().loaderRunning = loader;
        const LinkMode mode = loader ? LinkMode::Loader : LinkMode::Normal;
        // The second request's reply carries the address, and 20^D2^04^F0^01 is 07, so an address
        // of 07^FA = FD brings its correct check to FA, the start byte of a normal frame.
        for (const Bytes& request : {kDevInfoNA, Bytes{0x20, 0xD2, 0x04, 0xF0, 0x01}}) {
            Bytes sent = request;
            // Only the first request goes by network address, which was changed above; the other
            // goes by serial number and has D2 here.
            if (request[1] == 0x05) sent[1] = controller.config().netAdr;
            const Bytes raw = rawExchange(mode, sent);
            ASSERT_FALSE(raw.empty()) << "the spoilt reply still arrives";
            EXPECT_EQ(raw.back(), replyEndByte(mode));
            EXPECT_TRUE(UnPack(mode, raw).empty()) << hexBytes(raw);
        }
    }
}

TEST_F(DeviceFaultsTest, LateReplyMissesTheWaitAndArrivesLater) {
    controller.faults().lateMs = 700;
    EXPECT_TRUE(rawExchange(LinkMode::Normal, kDevInfoNA).empty());
    facility.sleep(200);  // it comes while the port is closed, and is lost

    auto port = facility.open("COM1");
    port->setLine({19200, 0xF5});
    EXPECT_EQ(port->bytesWaiting(), 0u);
    // The first exchange took 600 ms and the sleep 200, so the clock stands at 800 and the delay
    // has to be measured from here.
    const SimDuration sent = facility.elapsed();
    port->write(GetPack(LinkMode::Normal, kDevInfoNA));
    EXPECT_FALSE(port->waitForEventByte(600));
    // A new wait counts its 600 ms from its own start, so it covers 600 to 1200 ms after the
    // write. The reply falls in it, after 700 ms of delay, 1 ms of latency and the time on the
    // wire.
    ASSERT_TRUE(port->waitForEventByte(600));
    EXPECT_GT(millis(facility.elapsed() - sent), 701);
    EXPECT_EQ(UnPack(LinkMode::Normal, port->read(100)).size(), 13u);
}

class ConverterTest : public ::testing::Test {
protected:
    // The probe as discovery sends it: 230400 baud, then 220 ms.
    Bytes probe() {
        auto port = facility.open("COM1");
        port->setLine({230400, 0});
        port->write({0xC8, 0x0D, 0xC8, 0x0D});
        facility.sleep(220);
        // The answer has no end byte to wait for, so the whole pause passes and then whatever came
        // is read. The 29 characters of an identification need under 2 ms at this speed.
        return port->read(port->bytesWaiting());
    }

    std::string probeText() {
        const Bytes answer = probe();
        return {answer.begin(), answer.end()};
    }

    VirtualSerialFacility facility;
    VirtualPort& com1 = facility.addPort("COM1");
    Converter& converter = com1.attach<Converter>();
};

TEST_F(ConverterTest, IdentifiesItselfWithSerialNumberAndMode) {
    // The serial number is padded to five digits, and the mode is a character, '2' and not the
    // number 2. Both are read afresh at each probe.
    converter.config().serialNo = 1234;
    EXPECT_EQ(probeText(), "K640-Torvo S/N:01234 Mode 0\r\n");
    converter.config().mode = '2';
    EXPECT_EQ(probeText(), "K640-Torvo S/N:01234 Mode 2\r\n");
}

TEST_F(ConverterTest, AnswersInPlaceOfTheIdentificationOrNotAtAll) {
    converter.config().answer = kShortProbeAnswer;
    EXPECT_LT(probe().size(), 10u);
    converter.config().answer = "xyz K640-Torvo S/N:";
    EXPECT_EQ(probeText(), "xyz K640-Torvo S/N:");
    // The replacement answer is still set, so this also shows that silence wins over it.
    converter.faults().silent = true;
    EXPECT_TRUE(probe().empty());
}

TEST_F(ConverterTest, HearsOnlyTheProbeAtItsSpeed) {
    auto port = facility.open("COM1");
    port->setLine({19200, 0xF5});
    port->write({0xC8, 0x0D, 0xC8, 0x0D});
    EXPECT_FALSE(port->waitForAnyByte(220));
    port->setLine({230400, 0});
    // Half the probe at the right speed is not enough, nor do the bytes sent before at 19200 count
    // towards it.
    port->write({0xC8, 0x0D});
    EXPECT_FALSE(port->waitForAnyByte(220));
}

}  // namespace
}  // namespace trovex::sim
