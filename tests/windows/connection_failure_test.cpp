// Winsock's error codes as the reasons Linux gives for the same failures.
// clang-format off
#include <winsock2.h>
// clang-format on

#include "link/network/connection_failure.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

struct Mapping {
    int error;
    Reason reason;
};

// Most of these a test cannot bring about on this machine: a host without an address, a network
// that is down. The mapping is what it can show.
TEST(WinsockConnectionFailure, ResolvingAndConnecting) {
    const Mapping resolving[] = {
        {WSAHOST_NOT_FOUND, Reason::HostNotFound},
        {WSANO_DATA, Reason::HostNotFound},
        {WSATRY_AGAIN, Reason::HostNotFound},
        {WSANO_RECOVERY, Reason::HostNotFound},
    };
    for (const Mapping& c : resolving) EXPECT_EQ(resolveFailure(c.error).reason, c.reason) << c.error;
    const Mapping connecting[] = {
        {WSAECONNREFUSED, Reason::ConnectionRefused}, {WSAETIMEDOUT, Reason::ConnectTimedOut},
        {WSAENETUNREACH, Reason::HostUnreachable},    {WSAEHOSTUNREACH, Reason::HostUnreachable},
        {WSAEADDRNOTAVAIL, Reason::HostUnreachable},
    };
    for (const Mapping& c : connecting) EXPECT_EQ(connectFailure(c.error).reason, c.reason) << c.error;
}

TEST(WinsockConnectionFailure, AnOpenConnectionThatFailsIsLost) {
    for (const int error : {WSAECONNRESET, WSAECONNABORTED, WSAENETRESET, WSAESHUTDOWN, WSAETIMEDOUT, WSAENOTCONN,
                            WSAEHOSTUNREACH, WSAENETUNREACH, WSAENETDOWN})
        EXPECT_EQ(connectionIoFailure(error).reason, Reason::ConnectionLost) << error;
}

TEST(WinsockConnectionFailure, ACodeWithoutWordsOfOurOwnKeepsTheSystemsMessageAsOneLine) {
    for (const PortFailure& failure :
         {resolveFailure(WSA_NOT_ENOUGH_MEMORY), connectFailure(WSAEACCES), connectionIoFailure(WSAENOBUFS)}) {
        EXPECT_EQ(failure.reason, Reason::SystemError);
        EXPECT_FALSE(failure.systemText.empty());
        EXPECT_EQ(failure.systemText.find_first_of("\r\n"), std::string::npos) << failure.systemText;
        EXPECT_FALSE(failure.systemText.ends_with('.')) << failure.systemText;
    }
}

}  // namespace
}  // namespace trovex
