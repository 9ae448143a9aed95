/*
 * Checks how a simulated controller answers framed requests, over a virtual port. A request is
 * packed for the chosen link mode, written, and the reply is unpacked and compared with bytes
 * worked out from the fixture's sample settings. Tests change the live controller between
 * exchanges, through its config or through reply overrides, and the next request already shows the
 * change. Where silence, an empty payload and a rejected frame must be told apart, the raw bytes
 * are checked instead of the unpacked ones.
 */
#include "controller_bus_fixture.h"

namespace trovex::sim {
namespace {

// Both sides are payloads without framing. Every reply in the table starts with the bytes of its
// request, and the answer's own data follows.
struct RequestCase {
    const char* name;
    Bytes request;
    Bytes reply;  // with firmware running; the loader sets bit 7 of InfoFlags at offset 8
};

const std::vector<RequestCase> kRequests{
    {"rqDevInfoSN",
     {0x20, 0xD2, 0x04, 0xFD, 0x00},
     {0x20, 0xD2, 0x04, 0xFD, 0x00, 0x31, 2, 15, 2, 5, 0x00, 0xD2, 0x04}},
    {"rqDevInfoNA",
     {0x20, 0x05, 0xFF, 0xFD, 0x00},
     {0x20, 0x05, 0xFF, 0xFD, 0x00, 0x31, 2, 15, 2, 5, 0x00, 0xD2, 0x04}},
    {"rqInfoLine 1", {0x20, 0xD2, 0x04, 0xFD, 1}, {0x20, 0xD2, 0x04, 0xFD, 1, 'D', 'o', 'o', 'r', ' ', 'A'}},
    {"rqInfoLine 2 in Windows-1251",
     {0x20, 0xD2, 0x04, 0xFD, 2},
     {0x20, 0xD2, 0x04, 0xFD, 2, 0xC4, 0xE2, 0xE5, 0xF0, 0xFC, 0x20, 0xC1}},
    {"rqInfoLine past the last", {0x20, 0xD2, 0x04, 0xFD, 3}, {0x20, 0xD2, 0x04, 0xFD, 3}},
    {"rqConfig", {0x01, 0x05, 0x09}, {0x01, 0x05, 0x09, 0x80, 0x11}},
    {"rqGetNetAdr", {0x20, 0xD2, 0x04, 0xF0, 0x01}, {0x20, 0xD2, 0x04, 0xF0, 0x01, 0x05}},
    {"rqOpenDoor", {0x01, 0x05, 0x07, 0x00}, {0x01, 0x05, 0x07, 0x00, 0x00}},
};

class ControllerTest : public ControllerBusTest {};

TEST_F(ControllerTest, AnswersEveryRequestKindInBothFramings) {
    for (const bool loader : {false, true}) {
        controller.config().loaderRunning = loader;
        const LinkMode mode = loader ? LinkMode::Loader : LinkMode::Normal;
        for (const RequestCase& c : kRequests) {
            Bytes expected = c.reply;
            // Only the two device info replies are 13 bytes long; the longest info line reply has
            // 12. A new case of 13 bytes would wrongly get the loader bit here.
            if (loader && expected.size() == 13) expected[8] |= 0x80;
            EXPECT_EQ(exchange(mode, c.request), expected) << c.name << (loader ? " loader" : " firmware") << '\n'
                                                           << facility.dumpWire();
        }
    }
    // The table holds one door request and runs once per framing on the same controller, so the
    // count reaches 2.
    EXPECT_EQ(controller.doorOpenings(), 2);
}

TEST_F(ControllerTest, SetNetAdrMovesTheControllerToTheNewAddress) {
    // This is the rqGetNetAdr request with a sixth byte, the new address. The reply has the same
    // form as the one to a query.
    EXPECT_EQ(exchange(LinkMode::Normal, {0x20, 0xD2, 0x04, 0xF0, 0x01, 0x07}),
              (Bytes{0x20, 0xD2, 0x04, 0xF0, 0x01, 0x07}));
    EXPECT_EQ(controller.config().netAdr, 7);
    EXPECT_TRUE(exchange(LinkMode::Normal, {0x20, 0x05, 0xFF, 0xFD, 0x00}).empty());
    const Bytes info = exchange(LinkMode::Normal, {0x20, 0x07, 0xFF, 0xFD, 0x00});
    ASSERT_EQ(info.size(), 13u);
    EXPECT_EQ(info[9], 7);
}

TEST_F(ControllerTest, NormalReplyFrameCarriesTwoLeadingBytes) {
    // The check is the XOR of the payload alone: 20^D2^04^F0^01^05 = 02. The leading 20 05 after
    // the start byte stays out of it; with them it would be 27.
    const Bytes raw = rawExchange(LinkMode::Normal, {0x20, 0xD2, 0x04, 0xF0, 0x01});
    EXPECT_EQ(raw, (Bytes{0xFA, 0x20, 0x05, 0x20, 0xD2, 0x04, 0xF0, 0x01, 0x05, 0x20 ^ 0xD2 ^ 0x04 ^ 0xF0 ^ 0x01 ^ 0x05,
                          0xF5}));
}

TEST_F(ControllerTest, IgnoresRequestsForOthersBrokenFramesAndTheOtherFraming) {
    Bytes badCheck = GetPack(LinkMode::Normal, {0x20, 0x05, 0xFF, 0xFD, 0x00});
    // In the normal framing the check is the last byte but one, before the end byte; in the loader
    // framing it comes first, hence index 0 below.
    badCheck[badCheck.size() - 2] ^= 0x01;
    Bytes badLoaderCheck = GetPack(LinkMode::Loader, {0x20, 0x05, 0xFF, 0xFD, 0x00});
    badLoaderCheck[0] ^= 0x01;
    controller.overrideReply(ControllerRequest::rqDevInfoSN, Bytes{});  // so nothing here must answer

    for (const bool loader : {false, true}) {
        controller.config().loaderRunning = loader;
        const LinkMode mode = loader ? LinkMode::Loader : LinkMode::Normal;
        auto port = facility.open("COM1");
        port->setLine({linkBaud(mode), replyEndByte(mode)});
        // Each frame goes out at the speed the controller listens at, so the one in the other
        // framing is refused for its form and not for its baud rate. Waiting for any byte, not the
        // end byte, also catches a partial answer.
        for (const Bytes& write :
             {GetPack(mode, {0x20, 0x06, 0xFF, 0xFD, 0x00}),  // another address
              GetPack(mode, {0x20, 0xD3, 0x04, 0xF0, 0x01}),  // another serial number
              GetPack(mode, {0x20, 0x05, 0xFF, 0xFD}),        // no such request
              GetPack(loader ? LinkMode::Normal : LinkMode::Loader, {0x20, 0x05, 0xFF, 0xFD, 0x00}),
              loader ? badLoaderCheck : badCheck,
              Bytes{0xFA, 0x20, 0x05, 0xFF, 0x07, 0xFD, 0x00, 0x02, 0xF5},  // bad escape
              Bytes{0xDB, 0x00, 0x70, 0xC0}}) {
            port->write(write);
            EXPECT_FALSE(port->waitForAnyByte(600)) << hexBytes(write);
        }
    }
}

TEST_F(ControllerTest, OverrideAnswersOneKindWithAnyPayloadOrNotAtAll) {
    const Bytes shortInfo{0x20, 0x05, 0xFF, 0xFD, 0x00, 0x31, 2, 15, 0x00};
    controller.overrideReply(ControllerRequest::rqDevInfoNA, shortInfo);
    controller.overrideReply(ControllerRequest::rqConfig, Bytes{0x01, 0x05, 0x09, 0x80});
    // No value means silence, while an empty payload, as set further down, still sends a frame.
    controller.overrideReply(ControllerRequest::rqGetNetAdr, std::nullopt);
    EXPECT_EQ(exchange(LinkMode::Normal, {0x20, 0x05, 0xFF, 0xFD, 0x00}), shortInfo);
    EXPECT_EQ(exchange(LinkMode::Normal, {0x01, 0x05, 0x09}), (Bytes{0x01, 0x05, 0x09, 0x80}));
    EXPECT_TRUE(rawExchange(LinkMode::Normal, {0x20, 0xD2, 0x04, 0xF0, 0x01}).empty());
    EXPECT_EQ(exchange(LinkMode::Normal, {0x20, 0xD2, 0x04, 0xFD, 0x00}).size(), 13u) << "other kinds unchanged";

    controller.overrideReply(ControllerRequest::rqConfig, Bytes{});
    // Only the raw bytes can show this: unpacked, an empty payload looks the same as no reply. The
    // two leading bytes stay and the XOR over nothing is 00.
    EXPECT_EQ(rawExchange(LinkMode::Normal, {0x01, 0x05, 0x09}), (Bytes{0xFA, 0x20, 0x05, 0x00, 0xF5}));
    controller.clearOverride(ControllerRequest::rqConfig);
    EXPECT_EQ(exchange(LinkMode::Normal, {0x01, 0x05, 0x09}).size(), 5u);
}

}  // namespace
}  // namespace trovex::sim
