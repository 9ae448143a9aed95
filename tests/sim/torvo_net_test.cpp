/*
 * Checks converters that have controllers and further converters behind them, loaded from JSON
 * onto the bus that already carries controller 1234. A range request is heard only by devices
 * directly on that bus. Requests by serial number also reach the devices behind a converter,
 * through it, at any depth the sample has. A converter lists just its direct children, and only
 * after the set number of not-ready answers, so the order of requests matters in that test.
 */
#include "controller_bus_fixture.h"
#include "sim/bus_config.h"

#include <gtest/gtest.h>

namespace trovex::sim {
namespace {

// Beside controller 1234: converter 3000 (0x0BB8) with controllers 5001 and 5002 (its loader
// running) and converter 3100 behind it, which has controller 5101.
constexpr const char* kTorvoNets = R"({"torvo_nets": [
    {"serial": 3000, "address": 12, "firmware_major": 1, "firmware_minor": 10, "info_lines": ["Building B"],
     "not_ready_answers": 2,
     "controllers": [{"serial": 5001, "address": 1}, {"serial": 5002, "address": 2, "bootloader": true}],
     "torvo_nets": [{"serial": 3100, "address": 13, "controllers": [{"serial": 5101, "address": 3}]}]}
]})";

class TorvoNetTest : public ControllerBusTest {
protected:
    // Runs after the fixture's members are built, so the port and controller 1234 are already
    // there and the nets are added beside them.
    void SetUp() override { loadBus(com1.bus(), kTorvoNets); }

    // True when anything answers the range request within 100 ms.
    bool rangeHeard(std::uint16_t low, std::uint16_t high) {
        auto port = facility.open("COM1");
        port->setLine({kFirmwareBaud, 0xF5});
        port->write(
            GetPack(LinkMode::Normal,
                    {0x20, 0x00, 0x00, 0xFC, static_cast<std::uint8_t>(low & 0xFF), static_cast<std::uint8_t>(low >> 8),
                     static_cast<std::uint8_t>(high & 0xFF), static_cast<std::uint8_t>(high >> 8)}));
        // Several devices may answer at once and spoil each other's bytes, so only the arrival of
        // something counts. The bounds go low byte first: 3000 is sent as B8 0B.
        return port->waitForAnyByte(100);
    }
};

TEST_F(TorvoNetTest, RangeSearchHearsTheDevicesOnTheBusOnly) {
    struct Case {
        std::uint16_t low, high;
        bool heard;
    };
    // Both ends of a range count, as 3000..3000 shows. 3001..65535 takes in 3100, 5001, 5002 and
    // 5101, yet stays silent because all of them sit behind a converter. A range with its ends
    // swapped matches nothing.
    const Case cases[] = {
        {0, 0x7FFF, true},  // 1234 and 3000 at once
        {3000, 3000, true},    {1234, 2999, true},
        {1235, 2999, false},   {5000, 5200, false},  // behind the converter
        {3001, 0xFFFF, false}, {0xFFFF, 0x0000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(rangeHeard(c.low, c.high), c.heard) << c.low << ".." << c.high;

    controller.config().loaderRunning = true;
    EXPECT_FALSE(rangeHeard(1234, 1234)) << "a loader listens at another speed";
}

TEST_F(TorvoNetTest, ListIsReadyAfterItsNotReadyAnswers) {
    // Index 0 asks for the state of the list. Byte 4 of the answer turns from 0 to 1 once the two
    // not-ready answers are used up, and byte 5 gives 3 entries throughout: 5001, 5002 and 3100.
    // Controller 5101 belongs to 3100's own list.
    const Bytes state{0x27, 0xB8, 0x0B, 0xFC, 0x00, 0x01};
    EXPECT_EQ(exchange(LinkMode::Normal, state), (Bytes{0x27, 0xB8, 0x0B, 0xFC, 0x00, 3}));
    EXPECT_EQ(exchange(LinkMode::Normal, state), (Bytes{0x27, 0xB8, 0x0B, 0xFC, 0x00, 3}));
    EXPECT_EQ(exchange(LinkMode::Normal, state), (Bytes{0x27, 0xB8, 0x0B, 0xFC, 0x01, 3}));

    // Entries count from 1. The answer holds the serial number where the request had the index:
    // 0x1389 is 5001, and 0x0C1C for entry 3 is 3100.
    EXPECT_EQ(exchange(LinkMode::Normal, {0x27, 0xB8, 0x0B, 0xFC, 1, 0x01}),
              (Bytes{0x27, 0xB8, 0x0B, 0xFC, 0x89, 0x13}));
    EXPECT_EQ(exchange(LinkMode::Normal, {0x27, 0xB8, 0x0B, 0xFC, 3, 0x01}),
              (Bytes{0x27, 0xB8, 0x0B, 0xFC, 0x1C, 0x0C}));
    EXPECT_TRUE(rawExchange(LinkMode::Normal, {0x27, 0xB8, 0x0B, 0xFC, 4, 0x01}).empty()) << "no fourth entry";
}

TEST_F(TorvoNetTest, AnswersForItselfAndForTheDevicesBehindIt) {
    const Bytes self = exchange(LinkMode::Normal, {0x20, 0xB8, 0x0B, 0xFD, 0x00});
    ASSERT_EQ(self.size(), 13u);
    EXPECT_EQ(self[5], 0x27);
    EXPECT_EQ(self[6], 1);
    EXPECT_EQ(self[7], 10);
    EXPECT_EQ(exchange(LinkMode::Normal, {0x20, 0xB8, 0x0B, 0xFD, 1}),
              (Bytes{0x20, 0xB8, 0x0B, 0xFD, 1, 'B', 'u', 'i', 'l', 'd', 'i', 'n', 'g', ' ', 'B'}));

    // 89 13 is serial number 5001, and byte 9 of the reply is its own address, 1, not the
    // converter's 12.
    const Bytes behind = exchange(LinkMode::Normal, {0x20, 0x89, 0x13, 0xFD, 0x00});
    ASSERT_EQ(behind.size(), 13u);
    EXPECT_EQ(behind[9], 1);
    EXPECT_EQ(behind[8] & 0x80, 0);
    // The request to 5002 uses the normal framing and speed although its loader runs. A controller
    // directly on the bus would not answer that; here the converter stands between.
    const Bytes inLoader = exchange(LinkMode::Normal, {0x20, 0x8A, 0x13, 0xFD, 0x00});
    ASSERT_EQ(inLoader.size(), 13u);
    EXPECT_EQ(inLoader[8] & 0x80, 0x80) << "its loader shows through the converter";

    // Converter 3100 has no not-ready answers set, so its first state reply is already ready, with
    // one entry.
    EXPECT_EQ(exchange(LinkMode::Normal, {0x27, 0x1C, 0x0C, 0xFC, 0x00, 0x01}),
              (Bytes{0x27, 0x1C, 0x0C, 0xFC, 0x01, 1}))
        << "the converter behind it";
    EXPECT_EQ(exchange(LinkMode::Normal, {0x20, 0xED, 0x13, 0xFD, 0x00}).size(), 13u) << "and its controller";
}

}  // namespace
}  // namespace trovex::sim
