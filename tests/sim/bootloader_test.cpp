// The simulated bootloader as the wire shows it: how "PROG" starts it, the transfer it drives,
// the status it reports, and the restart that follows.
#include "controller_bus_fixture.h"
#include "link/loader_frame_codec.h"

#include <gmock/gmock.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

namespace trovex::sim {
namespace {

using std::chrono::milliseconds;

const Bytes kHeader{0x20, 0xD2, 0x04, 0xFE};  // serial number 1234
const Bytes kDevInfoSN{0x20, 0xD2, 0x04, 0xFD, 0x00};
constexpr std::uint8_t kLoaderActive = 0x80;
constexpr std::size_t kFwMajorAt = 6;
constexpr std::size_t kFwMinorAt = 7;
constexpr std::size_t kInfoFlagsAt = 8;
constexpr std::size_t kNetAdrAt = 9;

class BootloaderTest : public ControllerBusTest {
protected:
    BootloaderTest() {
        controller.config().infoLines.clear();
        controller.config().loader.payload = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x09, 0x00, 0x00, 0x00};
        controller.config().loader.blockSize = 4;
    }
    static Bytes keyword(std::string_view text) {
        Bytes frame = kHeader;
        frame.insert(frame.end(), text.begin(), text.end());
        return frame;
    }
    static Bytes message(std::initializer_list<std::uint8_t> tail) {
        Bytes message = kHeader;
        message.insert(message.end(), tail);
        return message;
    }
    static Bytes block(std::uint8_t offset, std::uint8_t count, const Bytes& data) {
        Bytes answer = message({0x01, offset, 0x00, 0x00, count});
        answer.insert(answer.end(), data.begin(), data.end());
        return answer;
    }
    // Starts the transfer in the loader link and goes past the BOOT notice and the wait request.
    void startTransfer() {
        controller.config().loaderRunning = true;
        ASSERT_EQ(exchange(LinkMode::Loader, keyword("PROG")), message({'B', 'O', 'O', 'T'}));
        ASSERT_EQ(exchange(LinkMode::Loader, keyword("NEXT")), message({0x80}));
        ASSERT_EQ(exchange(LinkMode::Loader, keyword("NEXT")), message({0x01, 0x00, 0x00, 0x00, 0x04}));
    }
};

TEST_F(BootloaderTest, DrivesTheTransferOverThePayloadInBlocks) {
    startTransfer();
    const Bytes& payload = controller.config().loader.payload;
    EXPECT_EQ(exchange(LinkMode::Loader, block(0, 4, {payload.begin(), payload.begin() + 4})),
              message({0x01, 0x04, 0x00, 0x00, 0x04}));
    // A block answered again gets the pending request again: the tool did not hear it.
    EXPECT_EQ(exchange(LinkMode::Loader, block(0, 4, {payload.begin(), payload.begin() + 4})),
              message({0x01, 0x04, 0x00, 0x00, 0x04}));
    EXPECT_EQ(exchange(LinkMode::Loader, block(4, 4, {payload.begin() + 4, payload.begin() + 8})),
              message({0x01, 0x08, 0x00, 0x00, 0x03}));
    // "NEXT" instead of an answer gets the request again.
    EXPECT_EQ(exchange(LinkMode::Loader, keyword("NEXT")), message({0x01, 0x08, 0x00, 0x00, 0x03}));
    EXPECT_EQ(exchange(LinkMode::Loader, block(8, 3, {payload.begin() + 8, payload.end()})), message({0x02}));
    Bytes name = message({0x02, 'a', '.', 'r', 'o', 'm'});
    EXPECT_EQ(exchange(LinkMode::Loader, name), message({0xFF, 0x00}));
    EXPECT_EQ(controller.bootloader().fileName(), (Bytes{'a', '.', 'r', 'o', 'm'}));
    EXPECT_EQ(controller.bootloader().blocksReceived().size(), 3u);
}

TEST_F(BootloaderTest, ReportsWhatTheTransferEarned) {
    const Bytes& payload = controller.config().loader.payload;
    const Bytes goodFirst(payload.begin(), payload.begin() + 4);
    struct Case {
        const char* name;
        Bytes answer;  // to the first block request
        std::optional<std::uint8_t> configured;
        Bytes next;              // what the loader says to it
        std::uint8_t endStatus;  // after the rest is answered well
    };
    const Case cases[] = {
        {"every block matches", block(0, 4, goodFirst), std::nullopt, message({0x01, 0x04, 0x00, 0x00, 0x04}), 0},
        {"a byte differs", block(0, 4, {0x10, 0x11, 0x12, 0x00}), std::nullopt, message({0x01, 0x04, 0x00, 0x00, 0x04}),
         11},
        {"a block too short", block(0, 4, {0x10, 0x11, 0x12}), std::nullopt, message({0x01, 0x04, 0x00, 0x00, 0x04}),
         11},
        {"a configured status", block(0, 4, goodFirst), 3, message({0x01, 0x04, 0x00, 0x00, 0x04}), 3},
        {"the wrong block", block(4, 4, {payload.begin() + 4, payload.begin() + 8}), std::nullopt,
         message({0xFF, 0x0A}), 10},
        {"a name while a block is pending", message({0x02, 'a'}), std::nullopt, message({0xFF, 0x0A}), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.config().loader.endStatus = c.configured;
        startTransfer();
        ASSERT_EQ(exchange(LinkMode::Loader, c.answer), c.next);
        if (c.next == message({0x01, 0x04, 0x00, 0x00, 0x04})) {
            exchange(LinkMode::Loader, block(4, 4, {payload.begin() + 4, payload.begin() + 8}));
            exchange(LinkMode::Loader, block(8, 3, {payload.begin() + 8, payload.end()}));
            EXPECT_EQ(exchange(LinkMode::Loader, message({0x02, 'a'})), message({0xFF, c.endStatus}));
        }
        EXPECT_TRUE(controller.bootloader().ended());
        facility.sleep(1000);
        exchange(LinkMode::Loader, kDevInfoSN);  // meets the firmware the loader has restarted into
    }
}

TEST_F(BootloaderTest, ProgStartsTheLoaderAfterItsStartTimeInTheLinkItCameIn) {
    controller.config().loader.startMs = 300;
    EXPECT_EQ(exchange(LinkMode::Normal, keyword("PROG")), keyword("PROG"));  // the firmware confirms it
    EXPECT_TRUE(exchange(LinkMode::Normal, kDevInfoSN).empty());              // restarting, for a whole wait
    const Bytes info = exchange(LinkMode::Normal, kDevInfoSN);
    ASSERT_GT(info.size(), kInfoFlagsAt);
    EXPECT_EQ(info[kInfoFlagsAt] & kLoaderActive, kLoaderActive);
    EXPECT_EQ(exchange(LinkMode::Normal, keyword("PROG")), message({'B', 'O', 'O', 'T'}));
    EXPECT_TRUE(exchange(LinkMode::Loader, kDevInfoSN).empty());  // nothing at 256000
}

TEST_F(BootloaderTest, RestartsIntoTheFirmwareAfterTheEndReport) {
    controller.config().loader.payload.clear();
    controller.config().loader.waitRequests = 0;
    controller.config().loader.restartMs = 800;
    controller.config().loader.restartNetAdr = 12;
    controller.config().loader.newFirmware = FirmwareVersion{2, 16};
    controller.config().loaderRunning = true;
    exchange(LinkMode::Loader, keyword("PROG"));
    ASSERT_EQ(exchange(LinkMode::Loader, keyword("NEXT")), message({0x02}));
    ASSERT_EQ(exchange(LinkMode::Loader, message({0x02, 'a'})), message({0xFF, 0x00}));

    EXPECT_TRUE(exchange(LinkMode::Loader, kDevInfoSN).empty());
    facility.sleep(400);
    // The new firmware keeps the transfer's link, at its new address.
    const Bytes info = exchange(LinkMode::Loader, kDevInfoSN);
    ASSERT_GT(info.size(), kNetAdrAt);
    EXPECT_EQ(info[kInfoFlagsAt] & kLoaderActive, 0);
    EXPECT_EQ(info[kNetAdrAt], 12);
    EXPECT_EQ(info[kFwMajorAt], 2);
    EXPECT_EQ(info[kFwMinorAt], 16);
}

// A Torvo-Net keeps the controllers behind it by value, in a list that grows as it is built:
// a controller moves after its loader has been set up. Its transfer is still the one its own
// configuration asks for.
TEST_F(BootloaderTest, ControllerMovedByAGrowingListKeepsItsLoadersConfiguration) {
    ControllerConfig config = sampleConfig();
    config.loaderRunning = true;
    config.loader.payload = {0x10, 0x11, 0x12, 0x13, 0x14};
    config.loader.blockSize = 4;
    config.loader.waitRequests = 0;
    std::vector<Controller> controllers;
    controllers.emplace_back(config);
    for (int more = 0; more < 8; ++more) controllers.emplace_back();  // moves the first one on
    Controller& moved = controllers.front();

    SimDuration now{0};
    const auto say = [&](const Bytes& request) {
        now += std::chrono::seconds(1);  // past the loader's last message
        moved.catchUp(now);
        const std::optional<DeviceAnswer> answer = moved.hear(loader_frame::encodeRequest(request));
        return answer ? loader_frame::decodeReply(answer->bytes) : Bytes{};
    };
    EXPECT_EQ(say(keyword("PROG")), message({'B', 'O', 'O', 'T'}));
    EXPECT_EQ(say(keyword("NEXT")), message({0x01, 0x00, 0x00, 0x00, 0x04}));
    EXPECT_EQ(say(block(0, 4, {0x10, 0x11, 0x12, 0x13})), message({0x01, 0x04, 0x00, 0x00, 0x01}));
    EXPECT_EQ(say(block(4, 1, {0x14})), message({0x02}));
    EXPECT_EQ(say(message({0x02, 'a'})), message({0xFF, 0x00}));
}

}  // namespace
}  // namespace trovex::sim
