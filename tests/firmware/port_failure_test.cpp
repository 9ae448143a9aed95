// A converter unplugged at any point of an update.
#include "firmware/update.h"

#include "tests/firmware/update_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace trovex {
namespace {

const std::string kReason = "COM1: the device was disconnected";

// Wherever the port goes, the update ends at once: the reason once, then "Wrong answer"; or,
// when the port goes just before a reopening, with the opening's box. Nothing escapes, the
// port is closed (the fixture checks), and no loop goes on sending.
TEST(FirmwareUpdatePortFailure, UnpluggedConverterEndsTheUpdateAtOnce) {
    for (const bool loaderRunning : {false, true}) {
        for (int ioCalls = 1; ioCalls <= 90; ++ioCalls) {
            SCOPED_TRACE("unplugged after " + std::to_string(ioCalls) + " I/O calls" +
                         (loaderRunning ? ", loader running" : ""));
            UpdateFixture world;
            world.config().loaderRunning = loaderRunning;
            world.port.unplugAfter(ioCalls);

            EXPECT_NO_THROW(world.update());

            const auto& log = world.op.log;
            EXPECT_LT(world.serial.elapsed(), std::chrono::seconds(10));
            if (!world.ctx.portFailed) continue;
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log.back(), "Wrong answer");
            EXPECT_EQ(log[log.size() - 2], kReason);
            EXPECT_EQ(std::count(log.begin(), log.end(), kReason), 1);
            EXPECT_LE(std::count(log.begin(), log.end(), "Ex - Except"), 1);
            EXPECT_TRUE(world.op.boxes.empty());
        }
    }
}

}  // namespace
}  // namespace trovex
