#include "link/windows/port_failure_reason.h"
#include "tests/support/port_failure_text.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

struct Mapping {
    DWORD error;
    Reason reason;
};

// A port another program holds is refused with "access denied" (or a sharing violation), not
// opened a second time; Wine opens it again, so the mapping is what the tests can show.
TEST(WindowsPortFailureReason, OpeningAndConfiguring) {
    const Mapping cases[] = {
        {ERROR_FILE_NOT_FOUND, Reason::NoSuchPort},         {ERROR_PATH_NOT_FOUND, Reason::NoSuchPort},
        {ERROR_ACCESS_DENIED, Reason::HeldElsewhere},       {ERROR_SHARING_VIOLATION, Reason::HeldElsewhere},
        {ERROR_PRIVILEGE_NOT_HELD, Reason::NoPermission},   {ERROR_INVALID_FUNCTION, Reason::NotASerialPort},
        {ERROR_NOT_SUPPORTED, Reason::NotASerialPort},      {ERROR_GEN_FAILURE, Reason::Disconnected},
        {ERROR_DEVICE_NOT_CONNECTED, Reason::Disconnected}, {ERROR_OPERATION_ABORTED, Reason::Disconnected},
    };
    for (const Mapping& c : cases) EXPECT_EQ(openFailure(c.error).reason, c.reason) << c.error;
}

// Once the port is open, "access denied" is what a USB driver answers after its device went away.
TEST(WindowsPortFailureReason, DrivingAnOpenPort) {
    const Mapping cases[] = {
        {ERROR_ACCESS_DENIED, Reason::Disconnected},     {ERROR_GEN_FAILURE, Reason::Disconnected},
        {ERROR_OPERATION_ABORTED, Reason::Disconnected}, {ERROR_DEVICE_NOT_CONNECTED, Reason::Disconnected},
        {ERROR_BAD_COMMAND, Reason::Disconnected},       {ERROR_DEVICE_REMOVED, Reason::Disconnected},
        {ERROR_NOT_READY, Reason::Disconnected},  // Wine's word for a terminal that hung up
    };
    for (const Mapping& c : cases) EXPECT_EQ(ioFailure(c.error).reason, c.reason) << c.error;
}

TEST(WindowsPortFailureReason, ACodeWithoutWordsOfOurOwnKeepsTheSystemsMessageAsOneLine) {
    for (const PortFailure& failure : {openFailure(ERROR_NOT_ENOUGH_MEMORY), ioFailure(ERROR_CRC)}) {
        EXPECT_EQ(failure.reason, Reason::SystemError);
        EXPECT_FALSE(failure.systemText.empty());
        EXPECT_EQ(failure.systemText.find_first_of("\r\n"), std::string::npos) << failure.systemText;
        EXPECT_FALSE(failure.systemText.ends_with('.')) << failure.systemText;
        EXPECT_EQ(englishReason(failure), failure.systemText);
    }
}

}  // namespace
}  // namespace trovex
