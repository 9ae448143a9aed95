// The telnet stream as a server may send it, cut anywhere: the same events come out.
#include "link/network/telnet_parser.h"
#include "tests/network/telnet_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

// What one run of the parser gave: the events it reported, and whether every feed() accepted its
// piece.
struct Outcome {
    Lines events;
    bool intact = true;

    // Lets a single EXPECT_EQ compare both members.
    bool operator==(const Outcome&) const = default;
};

// The stream fed in pieces that start at `cuts`.
Outcome parse(const Bytes& stream, const std::vector<std::size_t>& cuts) {
    test::TelnetEvents events;
    TelnetParser parser(events);
    Outcome outcome;
    std::size_t from = 0;
    // The cuts must rise and stay within the stream, or `end - from` would wrap. The stream's size
    // closes the last piece: a cut at 2 in five bytes feeds 2 and then 3, and no cuts feed it
    // whole.
    std::vector<std::size_t> ends = cuts;
    ends.push_back(stream.size());
    for (const std::size_t end : ends) {
        // feed() stands left of the && so that it still runs after an earlier piece was refused.
        // The oversized case needs that, to show that the bytes after the break bring no events.
        outcome.intact = parser.feed(stream.data() + from, end - from) && outcome.intact;
        from = end;
    }
    // lines() also closes the data run still being collected, so data at the end of a stream is
    // not lost.
    outcome.events = events.lines();
    return outcome;
}

// `length` counts the body alone, without the option byte 44 and the closing FF F0. The filler 6B
// is not FF, so nothing in it needs doubling.
Bytes subnegotiationOf(std::size_t length) {
    Bytes stream{0xFF, 0xFA, 44};
    stream.insert(stream.end(), length, 0x6B);
    stream.insert(stream.end(), {0xFF, 0xF0});
    return stream;
}

Bytes followedBy(Bytes stream, const Bytes& more) {
    stream.insert(stream.end(), more.begin(), more.end());
    return stream;
}

TEST(TelnetParser, ReadsEveryPartOfTheStreamWhereverItIsCut) {
    const std::string body256 = "SB 44: " + hexBytes(Bytes(256, 0x6B));
    // The last two cases sit on either side of the limit: 256 body bytes are reported, while 257
    // make feed() fail and drop the data and the WILL 3 behind them.
    const struct {
        const char* name;
        Bytes stream;
        Outcome expected;
    } cases[] = {
        {"data with a doubled 0xFF", {0x01, 0xFF, 0xFF, 0x02}, {{"data 01 FF 02"}}},
        {"a negotiation between data", {0x41, 0xFF, 0xFB, 0x03, 0x42}, {{"data 41", "WILL 3", "data 42"}}},
        {"each verb",
         {0xFF, 0xFD, 44, 0xFF, 0xFE, 0x01, 0xFF, 0xFC, 0x05, 0xFF, 0xFB, 0x00},
         {{"DO 44", "DONT 1", "WONT 5", "WILL 0"}}},
        {"a subnegotiation with a doubled 0xFF",
         {0xFF, 0xFA, 44, 0x65, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xF0},
         {{"SB 44: 65 00 FF 00 00"}}},
        {"an empty subnegotiation", {0xFF, 0xFA, 44, 0xFF, 0xF0}, {{"SB 44:"}}},
        {"commands that carry nothing (NOP, GA, DM) and a stray SE",
         {0x41, 0xFF, 0xF1, 0xFF, 0xF9, 0x42, 0xFF, 0xF2, 0xFF, 0xF0, 0x43},
         {{"data 41 42 43"}}},
        {"an option the tool does not know",
         {0xFF, 0xFB, 0xC8, 0xFF, 0xFA, 0x18, 0x01, 0xFF, 0xF0, 0x07},
         {{"WILL 200", "SB 24: 01", "data 07"}}},
        {"a command inside a subnegotiation ends it",
         {0xFF, 0xFA, 44, 0x6B, 0x01, 0xFF, 0xFB, 0x03, 0x44},
         {{"SB 44: 6B 01", "WILL 3", "data 44"}}},
        {"a subnegotiation as long as allowed", followedBy(subnegotiationOf(256), {0x01}), {{body256, "data 01"}}},
        {"a subnegotiation one byte too long, and what follows it",
         followedBy(followedBy({0x09}, subnegotiationOf(257)), {0x01, 0xFF, 0xFB, 0x03}),
         {{"data 09"}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.stream, {}), c.expected);
        std::vector<std::size_t> everyByte;
        // Starts at 1 and stops before the size, since parse() adds the end itself; a stream of n
        // bytes is fed as n pieces.
        for (std::size_t at = 1; at < c.stream.size(); ++at) everyByte.push_back(at);
        EXPECT_EQ(parse(c.stream, everyByte), c.expected) << "one byte at a time";
        // A single cut at each position leaves the rest in long runs, which bytewise feeding never
        // does.
        for (std::size_t at = 1; at < c.stream.size(); ++at)
            EXPECT_EQ(parse(c.stream, {at}), c.expected) << "cut at " << at;
    }
}

}  // namespace
}  // namespace trovex
