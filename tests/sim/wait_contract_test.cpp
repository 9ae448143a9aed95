// The two waits keep one rule on every serial backend: they count from the write before them,
// or, with no write since the last wait, from when they begin.
#include "link/linux/linux_serial_facility.h"
#include "link/network/network_serial_port.h"
#include "sim/scripted_device.h"
#include "sim/virtual_serial.h"
#include "tests/linux/pty_pair.h"
#include "tests/network/fake_com_port_server.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace trovex {
namespace {

constexpr LineSettings kLine{19200, 0xF5};

// The virtual port, its device answering each write from a script.
class VirtualBackend {
public:
    VirtualBackend() { port_->setLine(kLine); }
    SerialPort& port() { return *port_; }

    // Writes `request`; the device's `answer` is in before this returns.
    void exchangeBeforeTheWait(const Bytes& request, const Bytes& answer) {
        device_.then(answer);
        port_->write(request);
        facility_.sleep(100);
    }

private:
    sim::VirtualSerialFacility facility_;
    sim::ScriptedDevice& device_ = facility_.addPort("COM1").attach<sim::ScriptedDevice>(kLine.baud);
    std::unique_ptr<SerialPort> port_ = facility_.open("COM1");
};

// The Linux port on a pseudo-terminal, the test answering on the master.
class PtyBackend {
public:
    PtyBackend() {
        try {
            port_ = facility_.open(pty_.slavePath);
            port_->setLine(kLine);
            port_->setReadsReturnAtOnce();
        } catch (const SerialError& error) {
            throw std::runtime_error(error.port() + ": " + englishReason(error.failure()));
        }
    }
    SerialPort& port() { return *port_; }

    void exchangeBeforeTheWait(const Bytes& request, const Bytes& answer) {
        const std::size_t waiting = port_->bytesWaiting();
        port_->write(request);
        ASSERT_EQ(pty_.deviceReceives(request.size()), request);
        ASSERT_TRUE(pty_.deviceSends(answer));
        ASSERT_TRUE(test::bytesArrive(*port_, waiting + answer.size()));
    }

private:
    test::PtyPair pty_;
    LinuxSerialFacility facility_;
    std::unique_ptr<SerialPort> port_;
};

// A network port with Com Port Control, a scripted server answering each write on the other end
// of a socket pair.
class NetworkBackend {
public:
    NetworkBackend() { port_.setLine(kLine); }
    SerialPort& port() { return port_; }

    void exchangeBeforeTheWait(const Bytes& request, const Bytes& answer) {
        const std::size_t waiting = port_.bytesWaiting();
        {
            const std::lock_guard lock(answerMutex_);
            answer_ = answer;
        }
        port_.write(request);
        ASSERT_TRUE(test::bytesArrive(port_, waiting + answer.size()));
    }

private:
    test::FakeComPortServer::Behaviour answering() {
        test::FakeComPortServer::Behaviour behaviour;
        behaviour.onData = [this](const Bytes&) {
            const std::lock_guard lock(answerMutex_);
            return std::exchange(answer_, {});
        };
        return behaviour;
    }

    std::mutex answerMutex_;
    Bytes answer_;
    test::FakeComPortServer server_{answering()};
    RoundTripDebt debt_;
    NetworkSerialPort port_{TcpConnection(server_.takeClientEnd(), "rfc2217://server:4001"),
                            {NetworkAddress::Protocol::comPortControl, "server", 4001},
                            debt_};
};

template <class Backend>
class WaitContract : public ::testing::Test {
protected:
    Backend backend;
};
using Backends = ::testing::Types<VirtualBackend, PtyBackend, NetworkBackend>;
TYPED_TEST_SUITE(WaitContract, Backends);

TYPED_TEST(WaitContract, EventByteWaitCountsFromTheWriteBeforeItElseFromWhenItBegins) {
    SerialPort& port = this->backend.port();

    ASSERT_NO_FATAL_FAILURE(this->backend.exchangeBeforeTheWait({0x01}, {0x02, 0xF5}));
    EXPECT_TRUE(port.waitForEventByte(600)) << "an answer in before the wait, after the write, counts";
    EXPECT_FALSE(port.waitForEventByte(30)) << "no write since: the event byte already in is old";

    ASSERT_NO_FATAL_FAILURE(this->backend.exchangeBeforeTheWait({0x03}, {0x04, 0x05}));
    EXPECT_FALSE(port.waitForEventByte(30)) << "an event byte from before the write does not count";

    // Reading the older bytes away does not lose the place of the new ones.
    ASSERT_NO_FATAL_FAILURE(this->backend.exchangeBeforeTheWait({0x06}, {0x07, 0xF5}));
    EXPECT_EQ(port.read(5), (Bytes{0x02, 0xF5, 0x04, 0x05, 0x07}));
    EXPECT_TRUE(port.waitForEventByte(600));
    EXPECT_EQ(port.read(10), Bytes{0xF5});
}

TYPED_TEST(WaitContract, AnyByteWaitCountsFromTheWriteBeforeItElseFromWhenItBegins) {
    SerialPort& port = this->backend.port();

    ASSERT_NO_FATAL_FAILURE(this->backend.exchangeBeforeTheWait({0x01}, {0x02}));
    EXPECT_TRUE(port.waitForAnyByte(600)) << "an answer in before the wait, after the write, counts";
    EXPECT_FALSE(port.waitForAnyByte(30)) << "no write since: the byte already in is old";

    port.write({0x03});  // unanswered
    EXPECT_FALSE(port.waitForAnyByte(30)) << "a byte from before the write does not count";
    EXPECT_EQ(port.read(5), Bytes{0x02});
}

}  // namespace
}  // namespace trovex
