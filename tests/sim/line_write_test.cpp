// The pty server's writes: pieces that come while the line still sends the first are one write.
#include "sim/line_write.h"
#include "sim/bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace trovex::sim {
namespace {

using namespace std::chrono_literals;

// Keeps the writes the bus reports from the PC side. The observer holds this object's address, so
// a Line must stay where it was made and not be copied or moved.
struct Line {
    Line() {
        bus.setObserver([this](const WireFrame& frame) {
            if (frame.direction == Direction::PcToBus) writes.push_back(frame);
        });
    }

    Bus bus;
    LineWrite write;
    std::vector<WireFrame> writes;
};

// At 19200 baud a byte takes 520.8 us on the line.
TEST(LineWrite, PiecesThatComeWhileTheLineSendsAreOneWrite) {
    Line line;
    line.write.take(line.bus, 10ms, 19200, {0xFA, 0x20, 0x05});
    // Three bytes keep the line busy until 11.56 ms, so this piece still joins. All six then end
    // at 10 + 6 x 0.5208 = 13.125 ms, and with the grace the write is complete at 13.625 ms: held
    // at 13, handed over at 14.
    line.write.take(line.bus, 11ms, 19200, {0xFF, 0x03, 0xF5});
    line.write.handOverBy(line.bus, 13ms);
    EXPECT_TRUE(line.writes.empty()) << "the line sends until 13.1 ms, the grace lasts 0.5 ms more";

    line.write.handOverBy(line.bus, 14ms);
    ASSERT_EQ(line.writes.size(), 1u);
    EXPECT_EQ(line.writes[0].at, 10ms);
    EXPECT_EQ(line.writes[0].baud, 19200u);
    EXPECT_EQ(line.writes[0].bytes, (Bytes{0xFA, 0x20, 0x05, 0xFF, 0x03, 0xF5}));
}

TEST(LineWrite, APieceAfterAPauseOrAtAnotherSpeedIsAWriteOfItsOwn) {
    const struct {
        // Two bytes from 10 ms end at 11.04 ms, 11.54 with the grace, so a piece at 12 ms is late.
        // The piece at 10.1 ms comes while the line sends, and only its speed sets it apart.
        const char* name;
        SimDuration secondAt;
        std::uint32_t secondBaud;
    } cases[] = {
        {"after the line went quiet", 12ms, 19200},
        {"at another speed", 10ms + 100us, 256000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        line.write.take(line.bus, 10ms, 19200, {0xFA, 0x20});
        line.write.take(line.bus, c.secondAt, c.secondBaud, {0x32, 0x70});
        line.write.handOverBy(line.bus, 1s);

        ASSERT_EQ(line.writes.size(), 2u);
        EXPECT_EQ(line.writes[0].bytes, (Bytes{0xFA, 0x20}));
        // The second write keeps the time its piece came, even when the first was still being
        // sent.
        EXPECT_EQ(line.writes[1].at, c.secondAt);
        EXPECT_EQ(line.writes[1].baud, c.secondBaud);
    }
}

}  // namespace
}  // namespace trovex::sim
