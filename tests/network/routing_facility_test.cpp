// The facility the front ends use: names to the network or the system, and the sleep after a
// network port's write.
#include "link/network/network_serial_facility.h"
#include "link/network/routing_serial_facility.h"
#include "sim/virtual_serial.h"
#include "tests/support/port_failure_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

// A TCP port on 127.0.0.1 that listens, or, without `listening`, refuses.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length);
        if (listening) ::listen(socket_.get(), 1);
        ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        number_ = ntohs(address.sin_port);
    }
    std::string url(const std::string& scheme, const std::string& options = {}) const {
        return scheme + "://127.0.0.1:" + std::to_string(number_) + options;
    }

private:
    UniqueFd socket_;
    int number_ = 0;
};

struct Facilities {
    sim::VirtualSerialFacility local;
    NetworkSerialFacility network;
    RoutingSerialFacility routing{local, network};
};

TEST(RoutingSerialFacility, SendsNetworkNamesToTheNetworkAndOtherNamesToTheSystem) {
    Facilities f;
    f.local.addPort("COM1");
    const LoopbackPort refusing(false);

    EXPECT_NO_THROW(f.routing.open("COM1"));
    EXPECT_EQ(reasonOf([&] { f.routing.open("COM2"); }), Reason::NoSuchPort);
    EXPECT_EQ(reasonOf([&] { f.routing.open(refusing.url("rfc2217")); }), Reason::ConnectionRefused);
    EXPECT_EQ(f.routing.portPath(refusing.url("tcp")), refusing.url("tcp"));
}

TEST(RoutingSerialFacility, RefusesABadNetworkNameBeforeItConnects) {
    Facilities f;
    const LoopbackPort listening(true);
    for (const std::string& name : {listening.url("telnet"), std::string("rfc2217://127.0.0.1:0"),
                                    std::string("rfc2217://127.0.0.1:99999"), listening.url("tcp", "?baud=x")}) {
        SCOPED_TRACE(name);
        const std::optional<PortFailure> failure = failureOf([&] { f.routing.open(name); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->reason, Reason::BadNetworkPortName);
        EXPECT_TRUE(englishReason(*failure).starts_with("not a network port name: rfc2217://HOST:PORT"));
    }
}

// The converter probe writes, then sleeps before it looks: the sleep allows for the round trip
// the way a wait does, once.
TEST(RoutingSerialFacility, ASleepRightAfterANetworkWriteAllowsForTheRoundTrip) {
    Facilities f;
    const LoopbackPort listening(true);
    const auto port = f.routing.open(listening.url("tcp", "?rtt=250"));
    port->write({0xC8, 0x0D});

    f.routing.sleep(220);
    EXPECT_EQ(sim::millis(f.local.elapsed()), 470);
    f.routing.sleep(220);
    EXPECT_EQ(sim::millis(f.local.elapsed()), 690) << "owed once";

    port->write({0xC8, 0x0D});
    port->waitForAnyByte(0);
    f.routing.sleep(100);
    EXPECT_EQ(sim::millis(f.local.elapsed()), 790) << "a wait has allowed for it";
}

}  // namespace
}  // namespace trovex
