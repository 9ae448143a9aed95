// Every block of a small image against every fault of the loader's request for it, in both
// links: each update ends in bounded time with the port closed, and with the outcome below.
#include "firmware/update.h"

#include "link/link_mode.h"
#include "tests/firmware/update_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Kind = sim::BlockFault::Kind;

constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kBlocks = 4;

const std::string kCompleted = "Firmware program successfully completed";
const std::string kWrongAnswer = "Wrong answer";

// How an update ends: completed (and how many "Synchronization" lines it took), or given up
// with "Wrong answer" when the loader stays silent through a whole exchange.
struct Outcome {
    bool completed;
    int synchronizations = 0;
};
constexpr Outcome completed(int synchronizations = 0) { return {true, synchronizations}; }
constexpr Outcome givenUp{false};

struct Row {
    const char* fault;
    Kind kind;
    int times;  // sendings of the block's request that suffer it
    Outcome normalLink;
    Outcome loaderLink;
};

// The exchange retries a lost or spoilt request; the loader sends it again when it hears its
// last answer again. Three spoilt ones leave the exchange empty-handed, and "NEXT" asks for it
// once more. A truncated request is a sound reply too short for a block request: "NEXT" at once.
// Noise before a normal frame is dropped by the unframing; before a loader frame it spoils it.
// A late request comes inside the exchange's second wait; the loader, busy until it has sent it,
// does not hear the retry. A reset loader comes back in its own link knowing no transfer.
const Row kMatrix[] = {
    {"dropped", Kind::dropped, 1, completed(), completed()},
    {"dropped", Kind::dropped, 3, givenUp, givenUp},
    {"bad check", Kind::badCheck, 1, completed(), completed()},
    {"bad check", Kind::badCheck, 3, completed(1), completed(1)},
    {"truncated", Kind::truncated, 1, completed(1), completed(1)},
    {"truncated", Kind::truncated, 3, completed(3), completed(3)},
    {"noise before", Kind::noiseBefore, 1, completed(), completed()},
    {"noise before", Kind::noiseBefore, 3, completed(), completed(1)},
    {"late", Kind::late, 1, completed(), completed()},
    {"late", Kind::late, 3, completed(), completed()},
    {"reset", Kind::reset, 1, givenUp, givenUp},
};

TEST(FirmwareUpdateFaults, EveryBlockUnderEveryFaultEndsAsTheTableSays) {
    for (const Row& row : kMatrix) {
        for (const bool loaderLink : {false, true}) {
            for (std::size_t block = 0; block < kBlocks; ++block) {
                SCOPED_TRACE(std::string(row.fault) + " x" + std::to_string(row.times) + " at block " +
                             std::to_string(block) + (loaderLink ? " in the loader link" : " in the normal link"));
                UpdateFixture world(kBlockSize * kBlocks);
                world.loader().blockSize = kBlockSize;
                world.loader().blockFaults = {{row.kind, block, row.times}};
                world.config().loaderRunning = loaderLink;
                if (loaderLink) world.bus.linkMode = LinkMode::Loader;

                world.update();

                const Outcome expected = loaderLink ? row.loaderLink : row.normalLink;
                const auto& log = world.op.log;
                ASSERT_FALSE(log.empty());
                EXPECT_LT(world.serial.elapsed(), std::chrono::seconds(20));
                EXPECT_EQ(std::count(log.begin(), log.end(), "Synchronization"), expected.synchronizations);
                if (!expected.completed) {
                    EXPECT_EQ(log.back(), kWrongAnswer) << world.serial.dumpWire();
                    EXPECT_EQ(std::count(log.begin(), log.end(), kCompleted), 0);
                    continue;
                }
                ASSERT_GE(log.size(), 4u) << world.serial.dumpWire();
                EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
                          (std::vector<std::string>{"Progress - 100%", kCompleted,
                                                    "Waiting for startup of the new firmware...",
                                                    "Firmware started successfully."}))
                    << world.serial.dumpWire();
                const auto& blocks = world.controller->bootloader().blocksReceived();
                ASSERT_EQ(blocks.size(), kBlocks);
                for (std::size_t i = 0; i < kBlocks; ++i)
                    EXPECT_EQ(blocks[i], Bytes(world.payload.begin() + i * kBlockSize,
                                               world.payload.begin() + (i + 1) * kBlockSize));
            }
        }
    }
}

}  // namespace
}  // namespace trovex
