// The facility the front ends use: names to the network or the system, and the sleep after a
// network port's write.
#include "link/network/network_serial_facility.h"
#include "link/network/routing_serial_facility.h"
#include "sim/virtual_serial.h"
#include "tests/network/loopback_sockets.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;
using test::LoopbackPort;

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
