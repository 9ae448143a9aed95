// Port names: which name a network port, and what a network port's name says.
#include "link/network/network_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trovex {
namespace {

using Protocol = NetworkAddress::Protocol;

TEST(NetworkPortName, OnlyANameWithASchemeIsANetworkPorts) {
    for (const char* name : {"rfc2217://host:4001", "tcp://10.0.0.5:4001", "telnet://host:23", "RFC2217://h:1"})
        EXPECT_TRUE(namesNetworkPort(name)) << name;
    // The near misses have "://" but no proper scheme before it: nothing at all, a path with
    // slashes, or a word that starts with a digit.
    for (const char* name : {"/dev/ttyUSB0", "COM3", "ttyS0", "://host:1", "/tmp/a://b", "1tcp://host:1", ""})
        EXPECT_FALSE(namesNetworkPort(name)) << name;
}

TEST(NetworkPortName, ReadsTheTwoFormsAndRefusesTheRest) {
    // No expected address means that the name must be refused. In the overflow case a parser that
    // let its digits wrap at 64 bits would read port 4001 and accept it. A speed of 0 is refused
    // while a round trip of 0 is taken, and options after "?" belong to the tcp form alone.
    const struct {
        const char* name;
        std::optional<NetworkAddress> expected;
    } cases[] = {
        {"rfc2217://localhost:4001", NetworkAddress{Protocol::comPortControl, "localhost", 4001}},
        {"rfc2217://192.168.1.20:1", NetworkAddress{Protocol::comPortControl, "192.168.1.20", 1}},
        {"rfc2217://[::1]:65535", NetworkAddress{Protocol::comPortControl, "::1", 65535}},
        {"Tcp://server.site:4001", NetworkAddress{Protocol::rawTcp, "server.site", 4001}},
        {"tcp://server:4001?baud=256000", NetworkAddress{Protocol::rawTcp, "server", 4001, 256000}},
        {"tcp://server:4001?rtt=40&baud=230400", NetworkAddress{Protocol::rawTcp, "server", 4001, 230400, 40}},
        {"tcp://server:4001?baud=9600&rtt=0", NetworkAddress{Protocol::rawTcp, "server", 4001, 9600, 0}},
        {"telnet://server:23", std::nullopt},
        {"rfc2217://server:0", std::nullopt},
        {"rfc2217://server:65536", std::nullopt},
        {"rfc2217://server:18446744073709555617", std::nullopt},  // 2^64 + 4001
        {"rfc2217://server:40x1", std::nullopt},
        {"rfc2217://server", std::nullopt},
        {"rfc2217://:4001", std::nullopt},
        {"rfc2217://::1:4001", std::nullopt},
        {"rfc2217://[::1]4001", std::nullopt},
        {"rfc2217://user@server:4001", std::nullopt},
        {"rfc2217://server:4001/", std::nullopt},
        {"rfc2217://server:4001?baud=19200", std::nullopt},
        {"tcp://server:4001?", std::nullopt},
        {"tcp://server:4001?baud=0", std::nullopt},
        {"tcp://server:4001?baud=fast", std::nullopt},
        {"tcp://server:4001?rtt=60001", std::nullopt},
        {"tcp://server:4001?parity=none", std::nullopt},
        {"tcp://server:4001?baud", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NetworkAddress> address = parseNetworkAddress(c.name);
        // Stops the test on a mismatch, so that past the next line both optionals hold a value and
        // can be dereferenced.
        ASSERT_EQ(address.has_value(), c.expected.has_value());
        if (!address) continue;
        EXPECT_EQ(address->protocol, c.expected->protocol);
        EXPECT_EQ(address->host, c.expected->host);
        EXPECT_EQ(address->port, c.expected->port);
        // Where a case names no speed or round trip, both sides hold the defaults of
        // NetworkAddress, so this also checks that the parser leaves them alone.
        EXPECT_EQ(address->fixedBaud, c.expected->fixedBaud);
        EXPECT_EQ(address->roundTripMs, c.expected->roundTripMs);
    }
}

}  // namespace
}  // namespace trovex
