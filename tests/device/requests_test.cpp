/*
 * Checks the exact payload bytes of the request builders, then one complete frame that GetPack
 * makes from such a payload.
 */
#include "device/requests.h"

#include "link/framing.h"
#include "link/link_mode.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

struct RequestCase {
    const char* name;
    Bytes payload;
    Bytes expected;
};

TEST(Requests, CarryTheExactBytes) {
    // Serial numbers go low byte first; 256 becomes 0x00, 0x01, which would expose swapped bytes.
    // Payloads hold values such as 0xFD unchanged.
    const RequestCase cases[] = {
        {"device info by serial", rqDevInfoSN(0x1234), {0x20, 0x34, 0x12, 0xFD, 0x00}},
        {"serial 256", rqDevInfoSN(256), {0x20, 0x00, 0x01, 0xFD, 0x00}},
        {"serial 65535", rqDevInfoSN(65535), {0x20, 0xFF, 0xFF, 0xFD, 0x00}},
        {"device info by address", rqDevInfoNA(5), {0x20, 0x05, 0xFF, 0xFD, 0x00}},
        {"information line", rqInfoLine(256, 7), {0x20, 0x00, 0x01, 0xFD, 0x07}},
        {"configuration", rqConfig(0xF5), {0x01, 0xF5, 0x09}},
        {"read address", rqGetNetAdr(0x1234), {0x20, 0x34, 0x12, 0xF0, 0x01}},
        {"set address", rqSetNetAdr(65535, 254), {0x20, 0xFF, 0xFF, 0xF0, 0x01, 0xFE}},
        {"open door", rqOpenDoor(5), {0x01, 0x05, 0x07, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.payload, c.expected) << c.name;
}

TEST(Requests, AddressFiveFramesAsOnTheWire) {
    // The framing puts 0x03 before the payload's 0xFD, so five payload bytes become nine on the
    // wire.
    EXPECT_EQ(GetPack(LinkMode::Normal, rqDevInfoNA(5)), (Bytes{0xFA, 0x20, 0x05, 0xFF, 0x03, 0xFD, 0x00, 0x02, 0xF5}));
}

}  // namespace
}  // namespace trovex
