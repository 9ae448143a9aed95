// Opening a connection: a name's lookup counts against the connect limit, and an address is
// never looked up. No name server is asked: the lookups are the tests' own.
#include "link/network/tcp_connection.h"
#include "tests/network/loopback_sockets.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

const std::string kName = "rfc2217://door-server.invalid:4001";
constexpr std::chrono::milliseconds kLimit{100};

// 127.0.0.1, where the tests' servers listen.
HostAddresses loopback(std::uint16_t port) { return numericHostAddresses("127.0.0.1", port).value(); }

// A name server that answers only once the test has ended, or after ten seconds.
class StalledNameServer {
public:
    ~StalledNameServer() { release_.set_value(); }

    NameLookup lookup() const {
        return [released = released_, answered = answered_](const std::string&, std::uint16_t port) {
            released.wait_for(std::chrono::seconds(10));
            *answered = true;
            return loopback(port);
        };
    }
    bool answered() const { return *answered_; }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::shared_ptr<std::atomic<bool>> answered_ = std::make_shared<std::atomic<bool>>(false);
};

TEST(TcpConnection, ANamesLookupCountsAgainstTheConnectLimit) {
    const test::LoopbackPort listening(true);
    const StalledNameServer stalled;
    const struct {
        const char* name;
        NameLookup lookup;
        std::optional<Reason> expected;
    } cases[] = {
        {"a name server that stalls", stalled.lookup(), Reason::ConnectTimedOut},
        {"a name nobody knows",
         [](const std::string&, std::uint16_t) {
             return HostAddresses{{}, Reason::HostNotFound};
         },
         Reason::HostNotFound},
        {"a name found", [](const std::string&, std::uint16_t port) { return loopback(port); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            reasonOf([&] { TcpConnection::open(kName, "door-server.invalid", listening.number(), kLimit, c.lookup); }),
            c.expected);
    }
    EXPECT_FALSE(stalled.answered()) << "the open waited for the name server";
}

TEST(TcpConnection, AnAddressIsNeverLookedUp) {
    const test::LoopbackPort listening(true);
    const auto lookups = std::make_shared<std::atomic<int>>(0);
    const NameLookup counted = [lookups](const std::string&, std::uint16_t) {
        ++*lookups;
        return HostAddresses{{}, Reason::HostNotFound};
    };

    EXPECT_EQ(reasonOf([&] { TcpConnection::open(kName, "127.0.0.1", listening.number(), kLimit, counted); }),
              std::nullopt);
    // Refused, or unreachable where the system has no IPv6: either way not a name.
    EXPECT_NE(reasonOf([&] { TcpConnection::open(kName, "::1", listening.number(), kLimit, counted); }),
              Reason::HostNotFound);
    EXPECT_EQ(*lookups, 0);
}

}  // namespace
}  // namespace trovex
