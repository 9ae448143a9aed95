#include "operation/port_failure.h"

#include "tests/support/operation_fixture.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

// The first failure of an operation names the port and its reason in the window's language;
// an error we have no words for keeps the system's text.
TEST(PortFailureNote, FirstFailureOnlyInTheWindowsLanguage) {
    struct Case {
        Language language;
        PortFailure failure;
        const char* line;
    };
    const Case cases[] = {
        {Language::English, {Reason::Disconnected}, "/dev/ttyUSB0: the device was disconnected"},
        {Language::Russian, {Reason::Disconnected}, "/dev/ttyUSB0: устройство отключено"},
        {Language::Russian, PortFailure::systemError("Broken pipe"), "/dev/ttyUSB0: Broken pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        OperationFixture world;
        world.op.switchLanguage(c.language);

        notePortFailure(world.ctx, SerialError("/dev/ttyUSB0", c.failure));
        notePortFailure(world.ctx, SerialError("/dev/ttyUSB0", {Reason::NoSuchPort}));

        EXPECT_TRUE(world.ctx.portFailed);
        EXPECT_EQ(world.op.log, std::vector<std::string>{c.line});
    }
}

}  // namespace
}  // namespace trovex
