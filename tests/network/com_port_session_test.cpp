// The telnet side of an RFC 2217 connection: what it answers, what it keeps, what it bounds.
#include "link/network/com_port_session.h"
#include "link/network/telnet_codes.h"
#include "link/wire_trace.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace trovex {
namespace {

using namespace telnet;
using Negotiation = ComPortSession::Negotiation;

Bytes says(std::uint8_t verb, std::uint8_t option) { return {kIac, verb, option}; }

// Frames the body without doubling a 0xFF inside it, so a body that holds one would not arrive as
// written.
Bytes comPort(const Bytes& body) {
    Bytes bytes{kIac, kSubnegotiationBegin, kOptionComPort};
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), {kIac, kSubnegotiationEnd});
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// What a ser2net server sends as a client connects: it will suppress go-ahead and echo, wants
// no echo, and takes BINARY and COM-PORT-OPTION.
const Bytes kServerGreeting = joined({says(kWill, 3), says(kDo, 3), says(kWill, 1), says(kDont, 1), says(kDo, 0),
                                      says(kWill, 0), says(kDo, kOptionComPort)});

// The session is built on input, so input has to be declared first. Data bytes end up there, 16 at
// the most, while replies and answers are taken from the session itself.
struct Session {
    Bytes input;
    ComPortSession session{input, 16};

    bool receive(const Bytes& bytes) { return session.receive(bytes.data(), bytes.size()); }
};

TEST(ComPortSession, AgreesWithAServerThatTakesItsOptionsAndRefusesTheRest) {
    Session s;
    EXPECT_EQ(s.session.negotiation(), Negotiation::pending);
    ASSERT_TRUE(s.receive(kServerGreeting));

    // DO 0, WILL 0 and DO for COM-PORT-OPTION complete the agreement and draw no reply. Telnet
    // does not acknowledge a change to a state already in force, or two ends could answer each
    // other forever.
    EXPECT_EQ(s.session.negotiation(), Negotiation::agreed);
    // DONT for WILL 3 and WILL 1, WONT for DO 3; nothing for DONT 1, which was off.
    EXPECT_EQ(hexBytes(s.session.takeReplies()), "FF FE 03 FF FC 03 FF FE 01");
    EXPECT_TRUE(s.session.takeReplies().empty()) << "each reply is taken once";
    EXPECT_TRUE(s.input.empty());
}

TEST(ComPortSession, ARefusedOrWithdrawnOptionEndsTheControl) {
    const struct {
        const char* name;
        bool afterAgreement;
        Bytes stream;
        const char* replies;
    } cases[] = {
        {"no COM-PORT-OPTION", false, joined({says(kWont, 0), says(kDo, 0), says(kDont, kOptionComPort)}), ""},
        {"no BINARY from the server", false, joined({says(kDo, 0), says(kDo, kOptionComPort), says(kWont, 0)}), ""},
        {"BINARY withdrawn after the agreement", true, says(kDont, 0), "FF FC 00"},
    };
    // In the first two rows the server only turns options down, so nothing goes back. In the third
    // an option that was on is switched off, and DONT 0 has to be confirmed with WONT 0, which is
    // FF FC 00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        ASSERT_TRUE(s.receive(c.afterAgreement ? kServerGreeting : Bytes{}));
        // Discards the replies to the greeting, so that the comparison below sees only those to
        // the row's own stream.
        s.session.takeReplies();
        ASSERT_TRUE(s.receive(c.stream));
        EXPECT_EQ(s.session.negotiation(), Negotiation::refused);
        EXPECT_EQ(hexBytes(s.session.takeReplies()), c.replies);
    }
}

TEST(ComPortSession, KeepsTheAnswersToItsCommandsAndDropsTheServersNotifications) {
    Session s;
    ASSERT_TRUE(s.receive(kServerGreeting));
    // A modem state notification, a doubled 0xFF, the answer to SET-BAUDRATE, a line state
    // notification and the server's signature, between data.
    ASSERT_TRUE(s.receive(joined({{0x01},
                                  comPort({107, 0x30}),
                                  {0x02, kIac, kIac},
                                  comPort({101, 0x00, 0x03, 0xE8, 0x00}),
                                  {0x03},
                                  comPort({106, 0x60}),
                                  comPort({100, 's', 'e', 'r'})})));

    EXPECT_EQ(hexBytes(s.input), "01 02 FF 03");
    // The server answers with the command's code plus 100, so 101 belongs to SET-BAUDRATE, code 1.
    // The value is the speed with its high byte first: 0x0003E800 is 256000.
    const auto speed = s.session.takeAnswer(com_port::kSetBaudRate);
    ASSERT_TRUE(speed.has_value());
    EXPECT_EQ(hexBytes(speed->value), "00 03 E8 00");
    // The count is of decoded data: 01, 02 and the doubled 0xFF, which is two bytes on the wire
    // but one in the input. The 03 came after the answer.
    EXPECT_EQ(speed->inputBefore, 3u) << "it came after three data bytes";
    EXPECT_FALSE(s.session.takeAnswer(com_port::kSetBaudRate).has_value()) << "each answer is taken once";
    EXPECT_FALSE(s.session.takeAnswer(com_port::kSetDataSize).has_value());

    // TERMINAL-TYPE's subnegotiation, shaped as an answer to SET-BAUDRATE, is no answer.
    ASSERT_TRUE(s.receive({0xFF, 0xFA, 0x18, 0x65, 0x00, 0x03, 0xE8, 0x00, 0xFF, 0xF0}));
    // 0x65 is 101 and the value is the same as before, so only the option byte, 0x18, tells this
    // from a real answer.
    EXPECT_FALSE(s.session.takeAnswer(com_port::kSetBaudRate).has_value());
}

TEST(ComPortSession, KeepsNoMoreDataThanTheInputHolds) {
    Session s;
    // Four bytes too many are dropped, yet receive still reports success: a full input does not
    // end the session.
    ASSERT_TRUE(s.receive(Bytes(20, 0x55)));
    EXPECT_EQ(s.input.size(), 16u);
}

TEST(ComPortSession, AServerWhoseNegotiationNeverEndsBreaksTheBound) {
    Session s;
    ASSERT_TRUE(s.receive(kServerGreeting));
    bool intact = true;
    int sent = 0;
    // No one takes the replies here, so the refusals of WILL 5 pile up until receive returns
    // false. The limit of 1000 only keeps the test from running forever if that never happens.
    for (; intact && sent < 1000; ++sent) intact = s.receive(says(kWill, 5));
    EXPECT_FALSE(intact);
    // A negotiation reply is three bytes long, hence the factor.
    EXPECT_LE(s.session.takeReplies().size(), 3u * ComPortSession::kMostReplies);
}

TEST(ComPortSession, DoublesEvery0xFFItSends) {
    EXPECT_EQ(hexBytes(ComPortSession::escaped({0x01, 0xFF, 0xFF, 0x02})), "01 FF FF FF FF 02");
    // Only the 0xFF inside the value is doubled. Those that open and close the subnegotiation stay
    // single, or the receiver would read them as data.
    EXPECT_EQ(hexBytes(ComPortSession::command(com_port::kSetBaudRate, {0x00, 0x00, 0xFF, 0x00})),
              "FF FA 2C 01 00 00 FF FF 00 FF F0");
}

}  // namespace
}  // namespace trovex
