// The Win32 serial port under Wine, on a COM port that leads to trovex-sim's pseudo-terminal.
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/windows/windows_serial_facility.h"
#include "operation/exchange.h"
#include "tests/support/port_failure_text.h"
#include "tests/support/recording_operator.h"
#include "tests/windows/simulated_com_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;
using std::chrono::milliseconds;

// Network address 5 of the simulated bus asked what it is, and a network address nobody has.
const Bytes kAskAddress5 = GetPack(LinkMode::Normal, {0x20, 0x05, 0xFF, 0xFD, 0x00});
const Bytes kAskNobody = GetPack(LinkMode::Normal, {0x20, 0xC8, 0xFF, 0xFD, 0x00});

// Polls until an answer is waiting whole at the port, that is until bytes came and no more
// follow for 50 ms; false when none came within two seconds.
bool answerWaits(SerialPort& port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::size_t waiting = 0;
    auto lastArrival = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (const std::size_t count = port.bytesWaiting(); count != waiting) {
            waiting = count;
            lastArrival = now;
        } else if (waiting > 0 && now - lastArrival > milliseconds(50)) {
            return true;
        }
        if (now > deadline) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

DWORD processHandleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

class WindowsSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto failure = failureOf([&] {
            port = facility.open(portName);
            port->setLine({19200, 0xF5});
            port->setReadsReturnAtOnce();
        });
        ASSERT_EQ(failure, std::nullopt) << *failure;
    }

    // The reply the port received, whole, after a wait for its event byte.
    Bytes answerTo(const Bytes& request) {
        port->write(request);
        if (!port->waitForEventByte(1000)) return {};
        return port->read(port->bytesWaiting());
    }

    const std::string portName = test::simulatedPortName();
    WindowsSerialFacility facility;
    std::unique_ptr<SerialPort> port;
};

// Wine opens a port a second time, so a second handle can read the line back as the driver holds
// it. (Timeouts belong to each handle there; reads that return at once show them below.)
TEST_F(WindowsSerialPortTest, TheLineIsBinary8N1WithoutFlowControlAtTheSpeedAsked) {
    for (const std::uint32_t baud : {19200u, 57600u, 230400u}) {
        ASSERT_EQ(failureOf([&] { port->setLine({baud, 0xF5}); }), std::nullopt);
        const HANDLE reader = CreateFileW((L"\\\\.\\" + wideFromUtf8(portName)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        DCB line{};
        line.DCBlength = sizeof line;
        EXPECT_TRUE(GetCommState(reader, &line));
        CloseHandle(reader);

        EXPECT_EQ(line.BaudRate, baud);
        EXPECT_EQ(line.ByteSize, 8);
        EXPECT_EQ(line.Parity, NOPARITY);
        EXPECT_EQ(line.StopBits, ONESTOPBIT);
        EXPECT_TRUE(line.fBinary);
        EXPECT_FALSE(line.fOutxCtsFlow || line.fOutxDsrFlow || line.fOutX || line.fInX);
        EXPECT_EQ(line.fRtsControl, RTS_CONTROL_DISABLE);
        EXPECT_EQ(line.fDtrControl, DTR_CONTROL_DISABLE);
    }
}

TEST_F(WindowsSerialPortTest, AControllerAnswersAWrittenRequest) {
    const Bytes reply = answerTo(kAskAddress5);
    ASSERT_FALSE(reply.empty()) << "no answer within a second";
    EXPECT_EQ(reply.front(), 0xFA);
    EXPECT_EQ(reply.back(), 0xF5);
    EXPECT_FALSE(UnPack(LinkMode::Normal, reply).empty());
    EXPECT_EQ(port->read(1), Bytes{});
}

// Wine signals a receive wait's event a moment before it records the wait's result; a port that
// took that moment for a failure lost about one exchange in a hundred.
TEST_F(WindowsSerialPortTest, ExchangeAfterExchangeIsAnswered) {
    RecordingOperator op;
    BusSession bus{portName, LinkMode::Normal};
    const StopRequest stop;
    OperationContext ctx{op, facility, bus, stop};
    for (int round = 0; round < 300; ++round) {
        ASSERT_EQ(exchange(ctx, *port, {0x20, 0x05, 0xFF, 0xFD, 0x00}, 1000).status, ExchangeResult::Status::Answered)
            << "exchange " << round << ": " << ::testing::PrintToString(op.log);
    }
}

TEST_F(WindowsSerialPortTest, ReadsTakeWhatHasArrivedInPieces) {
    port->write(kAskAddress5);
    ASSERT_TRUE(port->waitForEventByte(1000));
    const std::size_t waiting = port->bytesWaiting();
    ASSERT_GE(waiting, 4u);
    const Bytes first = port->read(3);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(port->bytesWaiting(), waiting - 3);
    Bytes whole = first;
    const Bytes rest = port->read(100);
    whole.insert(whole.end(), rest.begin(), rest.end());
    EXPECT_EQ(whole.size(), waiting);
    EXPECT_EQ(whole.back(), 0xF5);
}

TEST_F(WindowsSerialPortTest, WaitsEndAtTheirDeadlineWhenNobodyAnswers) {
    for (const bool eventByte : {true, false}) {
        port->write(kAskNobody);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(eventByte ? port->waitForEventByte(300) : port->waitForAnyByte(300));
        const auto waited = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_GE(waited.count(), 290);
        EXPECT_LT(waited.count(), 1000);
    }
}

// An answer already read does not end the next wait, nor does one that came before it began.
TEST_F(WindowsSerialPortTest, TheEventByteWaitLooksOnlyAtWhatCameAfterItWasArmed) {
    port->write(kAskAddress5);
    ASSERT_TRUE(answerWaits(*port));
    const std::size_t answer = port->bytesWaiting();
    ASSERT_TRUE(port->waitForEventByte(1000)) << "the answer came after the write";
    EXPECT_FALSE(port->waitForEventByte(200)) << "nothing came after this wait began";
    EXPECT_EQ(port->bytesWaiting(), answer);
}

TEST_F(WindowsSerialPortTest, PurgeDropsWhatWasReceived) {
    port->write(kAskAddress5);
    ASSERT_TRUE(port->waitForEventByte(1000));
    port->purge(PurgeRxAbort | PurgeRxClear | PurgeTxAbort | PurgeTxClear);
    EXPECT_EQ(port->bytesWaiting(), 0u);
    EXPECT_EQ(port->read(10), Bytes{});

    EXPECT_FALSE(answerTo(kAskAddress5).empty()) << "the port works on after a purge";
}

TEST_F(WindowsSerialPortTest, ASpeedOfNoneIsRefused) {
    EXPECT_EQ(reasonOf([&] { port->setLine({0, 0xF5}); }), Reason::SpeedNotTaken);
}

TEST(WindowsSerialOpenFailure, ReasonsAndNoHandleLeftOpen) {
    WindowsSerialFacility facility;
    const DWORD before = processHandleCount();
    {
        EXPECT_EQ(reasonOf([&] { facility.open("COM199"); }), Reason::NoSuchPort);
        EXPECT_EQ(reasonOf([&] { facility.open("NUL"); }), Reason::NotASerialPort);

        std::unique_ptr<SerialPort> port;
        ASSERT_EQ(failureOf([&] {
                      port = facility.open(test::simulatedPortName());
                      port->setLine({19200, 0xF5});
                  }),
                  std::nullopt);
        port->write(kAskNobody);
        EXPECT_FALSE(port->waitForAnyByte(50));  // leaves a receive wait in flight for the close to end
    }
    EXPECT_EQ(processHandleCount(), before);
}

// Run on its own: the simulator ends, and with it the port.
class VanishingComPort : public WindowsSerialPortTest {};

TEST_F(VanishingComPort, FailsEveryUseAsDisconnectedWithoutWaitingOutTheDeadline) {
    ASSERT_FALSE(answerTo(kAskAddress5).empty());
    ASSERT_TRUE(test::unplugSimulatedPort()) << "with_simulated_port.sh did not end the simulator";

    const auto start = std::chrono::steady_clock::now();
    try {
        port->write(kAskAddress5);
        port->waitForEventByte(2000);
        ADD_FAILURE() << "the wait did not see the port go";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.port(), portName);
        EXPECT_EQ(error.failure().reason, Reason::Disconnected) << error.failure();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500)) << "the wait ran to its deadline";
    EXPECT_THROW(port->bytesWaiting(), SerialError);
}

}  // namespace
}  // namespace trovex
