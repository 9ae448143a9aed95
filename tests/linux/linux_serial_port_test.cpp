#include "link/linux/linux_serial_facility.h"
#include "link/linux/termios2_line.h"
#include "pty_pair.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <thread>

namespace trovex {
namespace {

class LinuxSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(failureOf([&] {
                      port = facility.open(pty.slavePath);
                      port->setLine({19200, 0xF5});
                      port->setReadsReturnAtOnce();
                  }),
                  std::nullopt);
    }

    void deviceSends(const Bytes& bytes) const { ASSERT_TRUE(pty.deviceSends(bytes)); }
    Bytes deviceReceives(std::size_t count) const { return pty.deviceReceives(count); }
    bool bytesArrive(std::size_t count) const { return test::bytesArrive(*port, count); }

    // What the device has received and not read yet.
    std::size_t queuedAtTheDevice() const {
        int count = 0;
        return ::ioctl(pty.master.get(), FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
    }

    test::PtyPair pty;
    LinuxSerialFacility facility;
    std::unique_ptr<SerialPort> port;
};

TEST_F(LinuxSerialPortTest, SecondOpenOfAHeldPortFails) {
    EXPECT_EQ(reasonOf([&] { facility.open(pty.slavePath); }), PortFailure::Reason::HeldElsewhere);

    port.reset();
    EXPECT_EQ(failureOf([&] { facility.open(pty.slavePath); }), std::nullopt);
}

TEST_F(LinuxSerialPortTest, LineSettingsReadBackFromTheDriver) {
    for (const std::uint32_t baud : {19200u, 57600u, 230400u, 256000u}) {
        ASSERT_EQ(failureOf([&] { port->setLine({baud, 0xC0}); }), std::nullopt);
        // Termios requests on the master act on the slave's settings.
        const auto line = readLine(pty.master.get());
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->baud, baud);
        EXPECT_TRUE(line->eightDataBitsNoParityOneStop);
        EXPECT_FALSE(line->flowControl);
        EXPECT_TRUE(line->raw);
        EXPECT_TRUE(line->readsReturnAtOnce);
    }
}

TEST_F(LinuxSerialPortTest, RefusedSpeedGivesAReason) {
    const auto failure = failureOf([&] { port->setLine({0, 0xF5}); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, PortFailure::Reason::SpeedNotTaken);
    EXPECT_EQ(failure->baud, 0u);
}

TEST_F(LinuxSerialPortTest, WriteThenReadRoundTrip) {
    const Bytes frame{0xFA, 0x20, 0x05, 0xFF, 0x03, 0xFD, 0x00, 0x02, 0xF5};
    port->write(frame);
    EXPECT_EQ(deviceReceives(frame.size()), frame);

    const Bytes reply{0xFA, 0x20, 0x05, 0x11, 0x0D, 0x0A, 0x00, 0xF5};
    deviceSends(reply);
    ASSERT_TRUE(port->waitForAnyByte(1000));
    ASSERT_TRUE(bytesArrive(reply.size()));
    EXPECT_EQ(port->read(3), Bytes(reply.begin(), reply.begin() + 3));
    EXPECT_EQ(port->bytesWaiting(), reply.size() - 3);
    EXPECT_EQ(port->read(100), Bytes(reply.begin() + 3, reply.end()));
    EXPECT_EQ(port->read(1), Bytes{});
}

// More than the kernel takes at once: the write returns with the rest kept by the port, which
// pushes it out only while it waits, so the device's answer arrives during that wait.
TEST_F(LinuxSerialPortTest, WriteLargerThanTheKernelTakesReturnsAndTheRestGoesOutDuringTheWait) {
    Bytes big(256 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);

    port->write(big);
    EXPECT_LT(queuedAtTheDevice(), big.size()) << "the kernel took it all; the test shows nothing";

    Bytes received;
    std::jthread device([&] {
        received = deviceReceives(big.size());
        deviceSends({0x06});
    });
    EXPECT_TRUE(port->waitForAnyByte(5000));
    device.join();
    EXPECT_EQ(received, big);
}

TEST_F(LinuxSerialPortTest, EventByteWaitIgnoresOneAlreadyWaitingAndFiresOnANewOne) {
    deviceSends({0x01, 0xF5});
    ASSERT_TRUE(bytesArrive(2));
    EXPECT_FALSE(port->waitForEventByte(30));

    // The request is bigger than the kernel takes, so the device hears it all, and answers,
    // only while the port waits. Bytes before the event byte do not end the wait.
    const Bytes request(256 * 1024, 0x55);
    port->write(request);
    std::jthread device([&] {
        if (deviceReceives(request.size()).size() != request.size()) return;
        deviceSends({0x02, 0x03});
        deviceSends({0xF5});
    });
    EXPECT_TRUE(port->waitForEventByte(5000));

    // The wait took in the answer it ended on, and nothing was lost on the way: the bytes
    // that were already waiting come first.
    EXPECT_EQ(port->read(100), (Bytes{0x01, 0xF5, 0x02, 0x03, 0xF5}));
}

TEST_F(LinuxSerialPortTest, EventByteWaitCountsAnAnswerThatCameBeforeTheWaitButAfterTheWrite) {
    deviceSends({0x01, 0xF5});  // stale: before the write
    ASSERT_TRUE(bytesArrive(2));
    port->write({0x20, 0x05});
    EXPECT_EQ(deviceReceives(2), (Bytes{0x20, 0x05}));
    deviceSends({0x02, 0xF5});  // an instant answer, before the wait begins
    ASSERT_TRUE(bytesArrive(4));

    EXPECT_TRUE(port->waitForEventByte(2000));
    EXPECT_EQ(port->read(port->bytesWaiting()), (Bytes{0x01, 0xF5, 0x02, 0xF5}));

    // The next wait with no write in between is armed when it begins.
    EXPECT_FALSE(port->waitForEventByte(30));
}

TEST_F(LinuxSerialPortTest, EventByteFollowsTheLineSettings) {
    port->setLine({256000, 0xC0});
    port->write({0x01});
    EXPECT_EQ(deviceReceives(1), Bytes{0x01});
    deviceSends({0xF5});
    ASSERT_TRUE(bytesArrive(1));
    EXPECT_FALSE(port->waitForEventByte(30)) << "0xF5 is not this line's event byte";

    port->write({0x02});
    EXPECT_EQ(deviceReceives(1), Bytes{0x02});
    deviceSends({0xC0});
    EXPECT_TRUE(port->waitForEventByte(2000));
    EXPECT_EQ(port->bytesWaiting(), 2u);
}

TEST_F(LinuxSerialPortTest, WaitForAnyByte) {
    EXPECT_FALSE(port->waitForAnyByte(20));

    port->write({0x01});
    EXPECT_EQ(deviceReceives(1), Bytes{0x01});
    deviceSends({0x42});
    EXPECT_TRUE(port->waitForAnyByte(2000));
    EXPECT_EQ(port->read(5), Bytes{0x42});
}

TEST_F(LinuxSerialPortTest, PurgeDropsReceivedBytes) {
    deviceSends({0x01, 0x02, 0xF5});
    ASSERT_TRUE(bytesArrive(3));
    port->purge(PurgeRxAbort | PurgeRxClear | PurgeTxAbort | PurgeTxClear);
    EXPECT_EQ(port->bytesWaiting(), 0u);
    EXPECT_EQ(port->read(10), Bytes{});
}

TEST_F(LinuxSerialPortTest, VanishedPeerRaisesSerialError) {
    pty.master.reset();
    EXPECT_THROW(port->waitForAnyByte(1000), SerialError);
    EXPECT_THROW(port->waitForEventByte(1000), SerialError);
    EXPECT_THROW(port->bytesWaiting(), SerialError);
    EXPECT_THROW(port->write({0x01}), SerialError);
}

}  // namespace
}  // namespace trovex
