/*
 * Checks the virtual serial port that the simulator's tests rest on: its clock, wire timing,
 * waits, line settings, faults and records. Scripted devices give their prepared answers in turn,
 * one for each write they hear. Time moves only in waits and sleeps, so arrival times can be
 * computed from the baud rate at 10 bits a byte and compared closely. An open port has sole use of
 * its name, so tests release it before opening it again.
 */
#include "sim/virtual_serial.h"

#include "sim/scripted_device.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

namespace trovex::sim {
namespace {

using std::chrono::milliseconds;

class VirtualSerialTest : public ::testing::Test {
protected:
    // Opens COM1 at `baud` with `eventByte`, as an operation would.
    std::unique_ptr<SerialPort> openAt(std::uint32_t baud, std::uint8_t eventByte = 0xF5) {
        std::unique_ptr<SerialPort> port = facility.open("COM1");
        port->setLine({baud, eventByte});
        return port;
    }

    VirtualSerialFacility facility;
    // Must stay below the facility, since members are built in the order they are declared and
    // this one is taken from it.
    VirtualPort& com1 = facility.addPort("COM1");
};

TEST_F(VirtualSerialTest, AnswerArrivesAfterWireTimeBothWaysAndLatency) {
    struct Case {
        std::uint32_t baud;
        double expectedMs;  // 3 bytes out, 1 ms latency, 4 bytes back
    };
    // A byte takes 10000 / baud ms. At 19200 the seven bytes need 3.65 ms, 4.65 with the latency;
    // at 256000 they need 0.27 ms, 1.27 with it.
    for (const Case& c : {Case{19200, 1 + 7 * 10000.0 / 19200}, Case{256000, 1 + 7 * 10000.0 / 256000}}) {
        // A facility of its own for each speed starts the clock at zero, so elapsed() is the time
        // of this one exchange.
        VirtualSerialFacility bus;
        bus.addPort("COM1").attach<ScriptedDevice>(c.baud).then({0x01, 0x02, 0x03, 0xF5});
        auto port = bus.open("COM1");
        port->setLine({c.baud, 0xF5});
        port->write({0xAA, 0xBB, 0xCC});
        ASSERT_TRUE(port->waitForEventByte(600));
        EXPECT_NEAR(millis(bus.elapsed()), c.expectedMs, 0.001) << c.baud;
        EXPECT_EQ(port->bytesWaiting(), 4u);
        // Asking for more than is there gives what is there, without waiting for the rest.
        EXPECT_EQ(port->read(10), (Bytes{0x01, 0x02, 0x03, 0xF5}));
        EXPECT_EQ(port->bytesWaiting(), 0u);
    }
}

TEST_F(VirtualSerialTest, WaitTimeoutMovesTheClockByExactlyTheWait) {
    auto port = openAt(19200);
    EXPECT_FALSE(port->waitForEventByte(600));
    EXPECT_EQ(facility.elapsed(), milliseconds(600));
    EXPECT_FALSE(port->waitForAnyByte(20));
    EXPECT_EQ(facility.elapsed(), milliseconds(620));
    facility.sleep(220);
    EXPECT_EQ(facility.elapsed(), milliseconds(840));
    // The virtual clock's time points start at the epoch, so now() and elapsed() agree.
    EXPECT_EQ(facility.now() - SerialFacility::Clock::time_point{}, milliseconds(840));
}

TEST_F(VirtualSerialTest, EventWaitCountsFromTheWriteBeforeItElseFromWhenItBegins) {
    com1.attach<ScriptedDevice>(19200).then({0xF5, 0x00}).then({0x11, 0xF5, 0x22});
    auto port = openAt(19200);
    port->write({0x01});
    facility.sleep(100);  // the first answer, event byte included, is already in
    EXPECT_TRUE(port->waitForEventByte(50)) << "armed by the write";
    EXPECT_EQ(facility.elapsed(), milliseconds(100)) << "true at once";
    // The 0xF5 of the first answer is still unread in the input, but it has been reported once and
    // does not count again. The wait runs its full 50 ms.
    EXPECT_FALSE(port->waitForEventByte(50)) << "no write since: armed when it began";
    EXPECT_EQ(port->bytesWaiting(), 2u);

    port->write({0x02});
    ASSERT_TRUE(port->waitForEventByte(600));
    // Two bytes left from the first answer and two of the second, 11 F5. The clock stops at the
    // event byte, so 22 is not in yet.
    EXPECT_EQ(port->bytesWaiting(), 4u);  // stops at the event byte's arrival; 0x22 still on its way
    EXPECT_TRUE(port->waitForAnyByte(600)) << "0x22 comes after the bytes already waiting";
}

TEST_F(VirtualSerialTest, EventByteFollowsTheLineSettings) {
    com1.attach<ScriptedDevice>(256000).then({0x01, 0xF5, 0xC0});
    auto port = openAt(256000, 0xC0);
    port->write({0x01});
    ASSERT_TRUE(port->waitForEventByte(600));
    // The 0xF5 in the middle is plain data under these settings; had it ended the wait, only two
    // bytes would be in.
    EXPECT_EQ(port->bytesWaiting(), 3u);
}

TEST_F(VirtualSerialTest, DeviceHearsOnlyWritesAtItsOwnSpeed) {
    auto& slow = com1.attach<ScriptedDevice>(19200);
    auto& fast = com1.attach<ScriptedDevice>(256000);
    slow.then({0x51, 0xF5});
    fast.then({0x52, 0xF5});
    auto port = openAt(256000);
    port->write({0x01});
    ASSERT_TRUE(port->waitForEventByte(600));
    EXPECT_EQ(port->read(10), (Bytes{0x52, 0xF5}));
    // The slow device did not hear the write, so its prepared answer is still unused.
    EXPECT_TRUE(slow.heard().empty());
    ASSERT_EQ(fast.heard().size(), 1u);
}

TEST_F(VirtualSerialTest, NothingGoesOutAtSpeedZero) {
    // The device has speed 0 as well, so the speeds match and the silence comes from the zero
    // itself.
    auto& device = com1.attach<ScriptedDevice>(0);
    device.then({0x01, 0xF5});
    auto port = openAt(0);
    port->write({0x01});
    EXPECT_FALSE(port->waitForAnyByte(100));
    EXPECT_TRUE(device.heard().empty());
    EXPECT_EQ(facility.writes().size(), 1u) << "the write is on the record";
}

TEST_F(VirtualSerialTest, AnswerAtAnotherSpeedOrWhileClosedIsLost) {
    // The second argument delays an answer, here by 50 ms, which leaves time to change the
    // settings or close the port before it arrives.
    com1.attach<ScriptedDevice>(19200).then({0x01, 0xF5}, 50).then({0x02, 0xF5}, 50);
    {
        auto port = openAt(19200);
        port->write({0x10});
        // The write keeps the speed it was made at, so the device still hears it; only the answer
        // meets the changed line.
        port->setLine({256000, 0xF5});  // the answer comes at 19200
        facility.sleep(100);
        EXPECT_EQ(port->bytesWaiting(), 0u);
        port->setLine({19200, 0xF5});
        port->write({0x11});
    }
    // The port closed at 100 ms and the second answer comes soon after 150, so at 200 ms it has
    // passed with nobody to take it.
    facility.sleep(100);
    auto port = openAt(19200);
    EXPECT_EQ(port->bytesWaiting(), 0u);
    EXPECT_FALSE(port->waitForAnyByte(100));
}

TEST_F(VirtualSerialTest, WritesQueueBehindEachOtherOnTheLine) {
    auto& device = com1.attach<ScriptedDevice>(19200);
    device.then({0x01}).then({0x02});
    auto port = openAt(19200);
    port->write(Bytes(20, 0x00));
    // Writing does not move the clock, so both writes are made at time zero and the line puts them
    // in order. The first answer comes after 20 bytes out and 1 back, at 11.94 ms; the second
    // after 40 out and 1 back, at 22.35 ms.
    port->write(Bytes(20, 0x00));  // goes out after the first one
    ASSERT_TRUE(port->waitForAnyByte(600));
    EXPECT_NEAR(millis(facility.elapsed()), 1 + 21 * 10000.0 / 19200, 0.001);
    ASSERT_EQ(port->read(2), Bytes{0x01});
    ASSERT_TRUE(port->waitForAnyByte(600));
    EXPECT_NEAR(millis(facility.elapsed()), 1 + 41 * 10000.0 / 19200, 0.001);
}

TEST_F(VirtualSerialTest, WireRecordsWritesAndAnswersInTimeOrder) {
    com1.attach<ScriptedDevice>(19200).then({0x41, 0xF5});
    auto port = openAt(19200);
    port->write({0x01, 0x02});
    port->waitForEventByte(600);
    facility.sleep(10);
    port->write({0x03});
    const auto wire = facility.wire();
    ASSERT_EQ(wire.size(), 3u) << facility.dumpWire();
    EXPECT_EQ(wire[0].direction, Direction::PcToBus);
    EXPECT_EQ(wire[1].direction, Direction::BusToPc);
    EXPECT_EQ(wire[1].bytes, (Bytes{0x41, 0xF5}));
    // An answer is recorded at the moment it starts on the wire: two bytes out and the latency,
    // 2.04 ms. Its own two bytes are not counted.
    EXPECT_NEAR(millis(wire[1].at), 1 + 2 * 10000.0 / 19200, 0.001);
    EXPECT_EQ(wire[2].bytes, (Bytes{0x03}));
    // The wire has three records, but writes() keeps only those from the PC.
    EXPECT_EQ(facility.writes().size(), 2u);
    EXPECT_EQ(com1.writes().size(), 2u);
    EXPECT_EQ(facility.writes()[0].baud, 19200u);
    EXPECT_NE(facility.dumpWire().find("COM1"), std::string::npos);
    EXPECT_NE(facility.dumpWire().find("bus->PC   19200  41 F5"), std::string::npos) << facility.dumpWire();
}

TEST_F(VirtualSerialTest, PurgeOfTheInputDropsWhatArrived) {
    com1.attach<ScriptedDevice>(19200).then({0x01, 0x02});
    auto port = openAt(19200);
    port->write({0x00});
    facility.sleep(50);
    // The transmit flags leave received bytes alone; only the receive flag below empties the
    // input.
    port->purge(PurgeTxClear | PurgeTxAbort);
    EXPECT_EQ(port->bytesWaiting(), 2u);
    port->purge(PurgeRxClear);
    EXPECT_EQ(port->bytesWaiting(), 0u);
}

TEST_F(VirtualSerialTest, PortSwitchesMakeOpenAndSettingsFail) {
    using Reason = PortFailure::Reason;
    EXPECT_EQ(reasonOf([&] { facility.open("COM9"); }), Reason::NoSuchPort);

    com1.setAbsent(true);
    EXPECT_EQ(reasonOf([&] { facility.open("COM1"); }), Reason::NoSuchPort);
    com1.setAbsent(false);

    com1.setHeldElsewhere(true);
    EXPECT_EQ(reasonOf([&] { facility.open("COM1"); }), Reason::HeldElsewhere);
    com1.setHeldElsewhere(false);

    com1.refuseBaud(256000);
    com1.setRefuseTimeouts(true);
    std::unique_ptr<SerialPort> port;
    // Opening succeeds although a speed and the timeouts are set to be refused. Those refusals
    // show only when the settings are made.
    ASSERT_EQ(failureOf([&] { port = facility.open("COM1"); }), std::nullopt);
    EXPECT_EQ(reasonOf([&] { facility.open("COM1"); }), Reason::HeldElsewhere) << "sole use";
    const auto speedRefused = failureOf([&] { port->setLine({256000, 0xC0}); });
    ASSERT_TRUE(speedRefused.has_value());
    EXPECT_EQ(speedRefused->reason, Reason::SpeedNotTaken);
    EXPECT_EQ(speedRefused->baud, 256000u);
    // A refused speed leaves the port open and usable, and another speed is then taken.
    EXPECT_EQ(failureOf([&] { port->setLine({19200, 0xF5}); }), std::nullopt);
    EXPECT_EQ(com1.line().baud, 19200u);
    EXPECT_NE(failureOf([&] { port->setReadsReturnAtOnce(); }), std::nullopt);
    // Of all the attempts above only one port was really opened; failed ones are not counted.
    EXPECT_EQ(facility.openPortCount(), 1);
    port.reset();
    EXPECT_EQ(facility.openPortCount(), 0);
}

TEST_F(VirtualSerialTest, UnpluggedPortThrowsOnIoAndCannotBeReopened) {
    auto port = openAt(19200);
    // Two more calls go through, bytesWaiting and write, and the read after them is the first to
    // throw.
    com1.unplugAfter(2);
    port->bytesWaiting();
    port->write({0x01});
    EXPECT_THROW(port->read(1), SerialError);
    EXPECT_THROW(port->waitForEventByte(600), SerialError);
    // Released first, so that the failure to open comes from the missing plug and not from the
    // port still being in use.
    port.reset();
    EXPECT_EQ(reasonOf([&] { facility.open("COM1"); }), PortFailure::Reason::NoSuchPort);
    com1.plugIn();
    EXPECT_EQ(failureOf([&] { facility.open("COM1"); }), std::nullopt);
}

TEST_F(VirtualSerialTest, CandidatesListAddedPortsUnlessSet) {
    facility.addPort("COM3");
    ASSERT_EQ(facility.portCandidates().size(), 2u);
    EXPECT_EQ(facility.portCandidates()[1].name, "COM3");
    EXPECT_EQ(facility.portCandidates()[1].data, "COM3");
    // Replaces the whole list and does not add to it. The ports added before are no longer
    // offered, and COM7 can be listed without having been added.
    facility.setCandidates({{"\\Device\\Serial0", "COM7"}});
    ASSERT_EQ(facility.portCandidates().size(), 1u);
    EXPECT_EQ(facility.portCandidates()[0].data, "COM7");
}

}  // namespace
}  // namespace trovex::sim
