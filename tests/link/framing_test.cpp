/*
 * Runs one table of worked frames through GetPack and UnPack in both link modes. The parameterised
 * test picks the function from the case's direction and compares whole byte strings, so a case is
 * data alone. The request cases fix the exact bytes put on the wire; the reply cases show how much
 * damage or noise the unframing accepts before it gives back nothing.
 */
#include "link/framing.h"
#include "link/link_mode.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trovex {
namespace {

enum class Direction { Pack, Unpack };

struct FramingCase {
    // Becomes the test's name suffix, so it must be unique in the table and made of characters
    // GoogleTest allows there, with no spaces.
    const char* name;
    Direction direction;
    LinkMode mode;
    Bytes input;
    // An empty result for a reply has two meanings that UnPack does not tell apart: a rejected
    // frame, or a valid one without data. FA 20 05 00 F5 is the second kind, since its body is two
    // leading bytes and a check of 00.
    Bytes expected;
};

class Framing : public testing::TestWithParam<FramingCase> {};

TEST_P(Framing, GivesTheExpectedBytes) {
    const FramingCase& c = GetParam();
    // Pack takes a payload and gives a frame. Unpack takes raw input and, in normal mode, also
    // drops the two bytes that lead the body, so the two are not inverses there: FA 20 05 33 33 F5
    // gives 33 alone.
    const Bytes actual = c.direction == Direction::Pack ? GetPack(c.mode, c.input) : UnPack(c.mode, c.input);
    EXPECT_EQ(actual, c.expected);
}

// These aliases keep the table's rows short.
constexpr auto Pack = Direction::Pack;
constexpr auto Unpack = Direction::Unpack;

// Normal replies are read leniently: an FF before an unknown code or the end byte is dropped, so
// FF 07 07 leaves data 07 and check 07. Of two normal frames the last is kept, of two loader
// frames the first. A loader reply with a bad escape, no end byte or a wrong sum gives nothing.
// Its check brings the sum to 56: FC+4F+4B+C0 is 256 in hex, whose low byte is 56.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Framing,
    testing::Values(
        FramingCase{"NormalRequestEscapesFF",
                    Pack,
                    LinkMode::Normal,
                    {0x20, 0x05, 0xFF, 0xFD, 0x00},
                    {0xFA, 0x20, 0x05, 0xFF, 0x03, 0xFD, 0x00, 0x02, 0xF5}},
        FramingCase{"LoaderRequestRecodesFirstByte",
                    Pack,
                    LinkMode::Loader,
                    {0x20, 0x05, 0xFF, 0xFD, 0x00},
                    {0x3A, 0x70, 0x05, 0xFF, 0xFD, 0x00, 0xC0}},
        FramingCase{"NormalRequestShort",
                    Pack,
                    LinkMode::Normal,
                    {0x01, 0x05, 0x07, 0x00},
                    {0xFA, 0x01, 0x05, 0x07, 0x00, 0x07, 0xF5}},
        FramingCase{"LoaderRequestLowFirstByte",
                    Pack,
                    LinkMode::Loader,
                    {0x01, 0x05, 0x07, 0x00},
                    {0x3E, 0x61, 0x05, 0x07, 0x00, 0xC0}},
        FramingCase{"LoaderRequestWithF0",
                    Pack,
                    LinkMode::Loader,
                    {0x20, 0x34, 0x12, 0xF0, 0x01},
                    {0x04, 0x70, 0x34, 0x12, 0xF0, 0x01, 0xC0}},
        FramingCase{"NormalRequestOneEndByte", Pack, LinkMode::Normal, {0xF5}, {0xFA, 0xFF, 0x02, 0x00, 0xF5}},
        FramingCase{"NormalRequestEmpty", Pack, LinkMode::Normal, {}, {0xFA, 0x00, 0xF5}},
        FramingCase{"LoaderRequestEmpty", Pack, LinkMode::Loader, {}, {0xAB, 0xC0}},
        FramingCase{
            "LoaderRequestEscapesCheckByte", Pack, LinkMode::Loader, {0x20, 0x7B}, {0xDB, 0xDC, 0x70, 0x7B, 0xC0}},

        FramingCase{"NormalReplyAfterNoise",
                    Unpack,
                    LinkMode::Normal,
                    {0x00, 0x13, 0xFA, 0x20, 0x05, 0x11, 0xFF, 0x01, 0x03, 0xE8, 0xF5},
                    {0x11, 0xFA, 0x03}},
        FramingCase{"NormalReplyEscapedEndBytes",
                    Unpack,
                    LinkMode::Normal,
                    {0xFA, 0x20, 0x05, 0xFF, 0x02, 0xFF, 0x02, 0xF5},
                    {0xF5}},
        FramingCase{"NormalReplyBodyOfThree", Unpack, LinkMode::Normal, {0xFA, 0x20, 0x05, 0x00, 0xF5}, {}},
        FramingCase{"NormalReplyBadCheck", Unpack, LinkMode::Normal, {0xFA, 0x20, 0x05, 0x11, 0x12, 0xF5}, {}},
        FramingCase{"NormalReplyKeepsLastFrame",
                    Unpack,
                    LinkMode::Normal,
                    {0xFA, 0x20, 0x05, 0x22, 0x22, 0xF5, 0xFA, 0x20, 0x05, 0x33, 0x33, 0xF5},
                    {0x33}},
        FramingCase{
            "NormalReplyUnknownEscape", Unpack, LinkMode::Normal, {0xFA, 0x20, 0x05, 0xFF, 0x07, 0x07, 0xF5}, {0x07}},
        FramingCase{
            "NormalReplyTrailingEscape", Unpack, LinkMode::Normal, {0xFA, 0x20, 0x05, 0x07, 0x07, 0xFF, 0xF5}, {0x07}},
        FramingCase{"NormalReplyStartByteOnly", Unpack, LinkMode::Normal, {0xFA}, {}},
        FramingCase{"NormalReplyNothing", Unpack, LinkMode::Normal, {}, {}},
        FramingCase{"LoaderReply", Unpack, LinkMode::Loader, {0xFC, 0x4F, 0x4B, 0xDB, 0xDC, 0xC0}, {0x4F, 0x4B, 0xC0}},
        FramingCase{"LoaderReplyBadSum", Unpack, LinkMode::Loader, {0xFD, 0x4F, 0x4B, 0xDB, 0xDC, 0xC0}, {}},
        FramingCase{"LoaderReplyNoEndByte", Unpack, LinkMode::Loader, {0xFC, 0x4F, 0x4B, 0xDB, 0xDC}, {}},
        FramingCase{"LoaderReplyBadEscape", Unpack, LinkMode::Loader, {0xFC, 0x4F, 0x4B, 0xDB, 0x00, 0xC0}, {}},
        FramingCase{"LoaderReplyEscapeLast", Unpack, LinkMode::Loader, {0xFC, 0x4F, 0x4B, 0xDB}, {}},
        FramingCase{"LoaderReplyKeepsFirstFrame",
                    Unpack,
                    LinkMode::Loader,
                    {0xFC, 0x4F, 0x4B, 0xDB, 0xDC, 0xC0, 0x55, 0x01, 0xC0},
                    {0x4F, 0x4B, 0xC0}},
        FramingCase{"LoaderReplyEndByteOnly", Unpack, LinkMode::Loader, {0xC0}, {}}),
    [](const testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovex
