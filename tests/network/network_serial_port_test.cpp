// A network port against a server on the other end of a socket pair.
#include "link/network/network_serial_port.h"
#include "link/port_round.h"
#include "tests/network/fake_com_port_server.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;
using Reason = PortFailure::Reason;
using Behaviour = test::FakeComPortServer::Behaviour;

const NetworkAddress kComPortControl{NetworkAddress::Protocol::comPortControl, "server", 4001};
const std::string kName = "rfc2217://server:4001";

// Holds the server and the round trip debt that the port works on. The port updates `debt` in
// place, so a Link has to outlive the port it opened; the tests declare the Link first for that
// reason.
struct Link {
    explicit Link(Behaviour behaviour = {}, const NetworkAddress& address = kComPortControl)
        : server(std::move(behaviour)), address_(address) {}

    std::unique_ptr<NetworkSerialPort> open() {
        return std::make_unique<NetworkSerialPort>(TcpConnection(server.takeClientEnd(), kName), address_, debt);
    }

    test::FakeComPortServer server;
    RoundTripDebt debt;

private:
    // A copy, because the constructor may be given a temporary, as RawLink does, while open() runs
    // later.
    NetworkAddress address_;
};

// The loader link after the normal one: the speed changes on the open connection.
TEST(NetworkSerialPort, NegotiatesAndSetsTheLineThroughTheServer) {
    Link link;
    const auto port = link.open();
    port->setLine({19200, 0xF5});
    // The second call adds one command to the list below: the options and the SB 2 to SB 5
    // settings are not sent again. Speeds travel as four bytes, high byte first, so 19200 is 00 00
    // 4B 00 and 256000 is 00 03 E8 00.
    port->setLine({256000, 0xC0});

    EXPECT_EQ(link.server.commands(),
              (Lines{"WILL 0", "DO 0", "WILL 44", "DONT 3", "SB 2: 08", "SB 3: 01", "SB 4: 01", "SB 5: 01", "SB 5: 09",
                     "SB 5: 0C", "SB 1: 00 00 4B 00", "SB 1: 00 03 E8 00"}));
}

TEST(NetworkSerialPort, DataCrossesWhole0xFFAndAllWithTheServersTelnetAroundIt) {
    Behaviour behaviour;
    // An answer with a 0xFF in it, a modem state notification and a NOP inside it.
    behaviour.onData = [](const Bytes&) {
        // Taken apart: FA 20, then FF FF for one data byte FF, then the notification from FF FA to
        // FF F0, then 02, the NOP as FF F1, and F5. The reader must be left with FA 20 FF 02 F5.
        return Bytes{0xFA, 0x20, 0xFF, 0xFF, 0xFF, 0xFA, 44, 107, 0x30, 0xFF, 0xF0, 0x02, 0xFF, 0xF1, 0xF5};
    };
    Link link(behaviour);
    const auto port = link.open();
    port->setLine({19200, 0xF5});
    port->write({0xFA, 0xFF, 0x01, 0xF5});

    ASSERT_TRUE(port->waitForEventByte(2000));
    EXPECT_EQ(hexBytes(port->read(port->bytesWaiting())), "FA 20 FF 02 F5");
    EXPECT_EQ(hexBytes(link.server.data()), "FA FF 01 F5");
    // The wire also holds the negotiation, so only its last five bytes are compared: the four
    // written, with FF doubled. The server's data() above shows them with the doubling undone.
    const Bytes wire = link.server.wire();
    EXPECT_EQ(hexBytes(Bytes(wire.end() - 5, wire.end())), "FA FF FF 01 F5");
}

// A late answer is on its way when the tool purges; the next request's answer is read alone.
TEST(NetworkSerialPort, PurgeDropsWhatCameBeforeTheServerPurgedAndKeepsWhatCameAfter) {
    Behaviour behaviour;
    // The behaviour has to exist before the Link that owns the server, so the lambda captures this
    // pointer by reference. It is filled in before the port opens, and it is used only once a
    // purge command arrives.
    test::FakeComPortServer* server = nullptr;
    behaviour.answer = [&server](std::uint8_t command, const Bytes& value) -> std::optional<Bytes> {
        // The stale bytes go out before the purge is answered, so they reach the port ahead of
        // that answer. Returning `value` unchanged confirms the command.
        if (command == com_port::kPurgeData) server->sendRaw({0xAA, 0xF5});
        return value;
    };
    behaviour.onData = [](const Bytes&) { return Bytes{0xBB, 0xF5}; };
    Link link(behaviour);
    server = &link.server;
    const auto port = link.open();
    port->setLine({19200, 0xF5});

    port->purge(PurgeRxClear | PurgeTxClear);
    port->write({0x01, 0xF5});
    ASSERT_TRUE(port->waitForEventByte(2000));

    // Asks for more than one answer holds, so stale bytes that survived the purge would show up as
    // AA F5 in front.
    EXPECT_EQ(hexBytes(port->read(16)), "BB F5");
    // Both purge flags travel in a single command, with value 03.
    EXPECT_EQ(link.server.commands().back(), "SB 12: 03");
}

TEST(NetworkSerialPort, AServerThatDoesNotDoAsAskedFailsThePortWithAReason) {
    // Each of these two lambdas falsifies one answer and echoes the other commands, so the port
    // can fail only over that one setting.
    const auto refuseSpeed = [](std::uint8_t command, const Bytes& value) -> std::optional<Bytes> {
        if (command == com_port::kSetBaudRate) return Bytes{0x00, 0x03, 0x84, 0x00};  // 230400
        return value;
    };
    const auto sevenBits = [](std::uint8_t command, const Bytes& value) -> std::optional<Bytes> {
        if (command == com_port::kSetDataSize) return Bytes{7};
        return value;
    };
    // This subnegotiation never reaches its closing FF F0: 301 bytes follow the option, which is
    // past the 256 that the parser allows.
    Bytes longSubnegotiation{0xFF, 0xFA, 44, 107};
    longSubnegotiation.insert(longSubnegotiation.end(), 300, 0x00);
    Bytes endlessNegotiation;
    // FF FB 05 is WILL 5, an offer that calls for a reply. A hundred in a row go past the number
    // of replies the port gives within one wait.
    for (int i = 0; i < 100; ++i) endlessNegotiation.insert(endlessNegotiation.end(), {0xFF, 0xFB, 0x05});
    // WILL 0, DO 0 and DONT 44: binary both ways is agreed, and only the port control option is
    // turned down.
    const Bytes refusesComPort{0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFE, 44};

    const struct {
        const char* name;
        Behaviour behaviour;
        PortFailure expected;
    } cases[] = {
        {"it sets another speed", {.answer = refuseSpeed}, PortFailure::speedNotTaken(256000)},
        {"it sets seven data bits", {.answer = sevenBits}, {Reason::NoPortControl}},
        {"it refuses COM-PORT-OPTION", {.greeting = refusesComPort}, {Reason::NoPortControl}},
        {"it sends an oversized subnegotiation", {.greeting = longSubnegotiation}, {Reason::TelnetBoundBroken}},
        {"its negotiation never ends", {.greeting = endlessNegotiation}, {Reason::TelnetBoundBroken}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Link link(c.behaviour);
        // The open is inside the lambda because some of these servers fail the port while it
        // negotiates and others only when the line is set.
        const std::optional<PortFailure> failure = failureOf([&] { link.open()->setLine({256000, 0xC0}); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->reason, c.expected.reason) << *failure;
        // Only the speed case names a baud rate; in the others both sides must keep the default.
        EXPECT_EQ(failure->baud, c.expected.baud);
    }
}

// Its negotiation ends each time, so the bound on replies holds for one wait, not the connection.
TEST(NetworkSerialPort, AServerThatReannouncesAnOptionNowAndThenKeepsItsConnection) {
    Behaviour behaviour;
    behaviour.onData = [](const Bytes&) { return Bytes{0xFF, 0xFB, 0x05, 0x20, 0xF5}; };  // WILL STATUS, a reply
    Link link(behaviour);
    const auto port = link.open();
    port->setLine({19200, 0xF5});

    // Declared outside the lambda so that the messages can tell how far the loop came. Twice the
    // bound is enough to expose a count kept for the whole connection, since each request costs
    // one reply.
    int answered = 0;
    const std::optional<PortFailure> failure = failureOf([&] {
        for (; answered < 2 * ComPortSession::kMostReplies; ++answered) {
            port->write({0x01, 0xF5});
            // A failed ASSERT leaves only the lambda, not the test; the check of `answered` at the
            // end then fails as well.
            ASSERT_TRUE(port->waitForEventByte(2000));
            ASSERT_EQ(hexBytes(port->read(16)), "20 F5");
        }
    });
    EXPECT_FALSE(failure.has_value()) << *failure << " after " << answered << " requests";
    EXPECT_EQ(answered, 2 * ComPortSession::kMostReplies);
}

// The open gives up at its deadline, 3 s.
TEST(NetworkSerialPort, AServerThatNeverNegotiatesIsNoPortControl) {
    Behaviour silent;
    silent.greeting = {};
    silent.answer = [](std::uint8_t, const Bytes&) { return std::nullopt; };
    Link link(silent);
    const auto start = std::chrono::steady_clock::now();

    // Opening is enough to fail: the negotiation runs in the constructor, and no setLine() is
    // needed.
    EXPECT_EQ(reasonOf([&] { link.open(); }), Reason::NoPortControl);
    // The extra second leaves room for a slow machine while still catching an open that waits
    // through a second timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, NetworkSerialPort::kAnswerTimeout + std::chrono::seconds(1));
}

TEST(NetworkSerialPort, AServerThatGoesLosesTheConnection) {
    Link link;
    const auto port = link.open();
    port->setLine({19200, 0xF5});
    link.server.hangUp();

    // Write and wait share one lambda because the loss may show in either. TCP can accept a write
    // after the other end has closed, and then only the following read finds out.
    EXPECT_EQ(reasonOf([&] {
                  port->write({0xFA, 0x01, 0xF5});
                  port->waitForEventByte(2000);
              }),
              Reason::ConnectionLost);
}

// A raw link: bytes as they are, the server's speed, and the round trip named with it.
struct RawLink {
    explicit RawLink(int roundTripMs, int answerAfterMs)
        : link(rawBehaviour(answerAfterMs),
               NetworkAddress{NetworkAddress::Protocol::rawTcp, "server", 4001, 19200, roundTripMs}) {}

    // Static, as it runs while `link` is still being built. The delay sleeps on the server's side,
    // between the arrival of a write and its answer.
    static Behaviour rawBehaviour(int answerAfterMs) {
        Behaviour behaviour;
        behaviour.telnet = false;
        behaviour.greeting = {};
        behaviour.onData = [answerAfterMs](const Bytes&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(answerAfterMs));
            return Bytes{0xFF, 0xF5};
        };
        return behaviour;
    }

    Link link;
};

TEST(NetworkSerialPort, ARawLinkTakesOnlyTheServersSpeedAndPassesBytesAsTheyAre) {
    RawLink raw(0, 0);
    const auto port = raw.link.open();
    // 19200 is the speed in the address. Asking for another fails the call but not the port, which
    // goes on to take 19200 and carry data.
    EXPECT_EQ(reasonOf([&] { port->setLine({256000, 0xC0}); }), Reason::SpeedNotTaken);
    port->setLine({19200, 0xF5});
    port->write({0xFF, 0x01});

    ASSERT_TRUE(port->waitForEventByte(2000));
    EXPECT_EQ(hexBytes(port->read(16)), "FF F5");
    // FF is neither doubled on the way out nor read as a telnet command on the way in.
    EXPECT_EQ(hexBytes(raw.link.server.wire()), "FF 01");
}

// A device that answers 150 ms after the write is heard by a 50 ms wait of either kind over a
// link whose round trip is 250 ms, and missed without it; the sleep that follows a write owes the
// same. A wait with no write before it allows for nothing: a byte 150 ms into it is missed.
TEST(NetworkSerialPort, OnlyAWaitThatStartsAtAWriteAllowsForTheRoundTrip) {
    // With a round trip of 250 ms, a 50 ms wait after a write lasts up to 300 ms and hears the
    // answer at 150 ms. With 0 it ends at 50 ms and misses it.
    const struct {
        const char* name;
        bool afterWrite;
        RoundWait wait;
        int roundTripMs;
        bool heard;
    } cases[] = {
        {"any byte after a write, no round trip", true, RoundWait::AnyByte, 0, false},
        {"any byte after a write", true, RoundWait::AnyByte, 250, true},
        {"event byte after a write, no round trip", true, RoundWait::EventByte, 0, false},
        {"event byte after a write", true, RoundWait::EventByte, 250, true},
        {"any byte with no write", false, RoundWait::AnyByte, 250, false},
        {"event byte with no write", false, RoundWait::EventByte, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawLink raw(c.roundTripMs, 150);
        const auto port = raw.link.open();
        port->setLine({19200, 0xF5});
        // Declared after `raw`, so it is destroyed first: its destructor joins the thread before
        // the server that the thread uses goes away.
        std::jthread unasked;
        if (c.afterWrite) {
            port->write({0x01});
        } else {
            // With no write the server's onData has nothing to answer, so this thread sends the
            // same bytes after the same 150 ms.
            unasked = std::jthread([&raw] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                raw.link.server.sendRaw({0xFF, 0xF5});
            });
        }
        // Only a write puts the link's round trip into the debt. With no write it stays 0 even
        // where the address names 250 ms.
        EXPECT_EQ(raw.link.debt.ms, c.afterWrite ? c.roundTripMs : 0);

        const bool heard = c.wait == RoundWait::EventByte ? port->waitForEventByte(50) : port->waitForAnyByte(50);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(raw.link.debt.ms, 0) << "the wait has allowed for it";
    }
}

}  // namespace
}  // namespace trovex
