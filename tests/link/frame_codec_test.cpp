/*
 * Pins the bytes of both frame codecs with tables, one test for each codec and job: reading back a
 * request and encoding a device's reply. A final test sends payloads full of frame and escape
 * bytes through encoder and decoder in both directions. The tables catch a change of format that a
 * round trip would miss, because an encoder and decoder changed alike would still agree with each
 * other.
 */
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

// Reading a write back, as the simulated devices and the frame trace do: strict where the
// tool's reply unframing is lenient, since a device that misreads a request must not answer.
struct RequestCase {
    const char* name;
    Bytes write;
    // Holds nullopt for a write that must be refused, which is not the same as an empty payload:
    // FA 00 F5 is a valid request with no bytes in it.
    std::optional<Bytes> payload;
};

// The check byte is the XOR of the payload after its first two bytes: for 20 05 FF FD 00 it is
// FF^FD^00 = 02. FF escapes a frame byte or itself, so the payload's FF travels as FF 03. The
// start byte nearest the end wins, which is why the 11 after the first FA is dropped as noise.
TEST(NormalFrameCodec, DecodesTheRequestOfAWrite) {
    const RequestCase cases[] = {
        {"as the tool frames it",
         {0xFA, 0x20, 0x05, 0xFF, 0x03, 0xFD, 0x00, 0x02, 0xF5},
         Bytes{0x20, 0x05, 0xFF, 0xFD, 0x00}},
        {"the last frame after noise",
         {0x00, 0xFA, 0x11, 0xFA, 0x01, 0x05, 0x07, 0x00, 0x07, 0xF5},
         Bytes{0x01, 0x05, 0x07, 0x00}},
        {"bytes after the end byte", {0xFA, 0x01, 0x05, 0x07, 0x00, 0x07, 0xF5, 0x33}, Bytes{0x01, 0x05, 0x07, 0x00}},
        {"an empty payload", {0xFA, 0x00, 0xF5}, Bytes{}},
        {"an unknown escape code", {0xFA, 0x20, 0x05, 0xFF, 0x07, 0x00, 0xF5}, std::nullopt},
        {"an escape byte before the end byte", {0xFA, 0x20, 0x05, 0x00, 0xFF, 0xF5}, std::nullopt},
        {"no end byte", {0xFA, 0x20, 0x05, 0x00}, std::nullopt},
        {"no start byte", {0x20, 0x05, 0x00, 0xF5}, std::nullopt},
        {"a bad check", {0xFA, 0x20, 0x05, 0x11, 0x12, 0xF5}, std::nullopt},
        {"nothing but the frame bytes", {0xFA, 0xF5}, std::nullopt},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normal_frame::decodeRequest(c.write), c.payload);
    }
}

// Here the check comes first and makes the sum of the frame's unescaped bytes, low eight bits,
// equal AB: 70+05+FF+FD+00 gives 71, and AB-71 = 3A. For 70 7B the check is C0 itself, the end
// byte, so it is sent as DB DC. Unlike the normal codec, a check with no payload behind it is
// refused.
TEST(LoaderFrameCodec, DecodesTheRequestOfAWrite) {
    const RequestCase cases[] = {
        {"as the tool frames it", {0x3A, 0x70, 0x05, 0xFF, 0xFD, 0x00, 0xC0}, Bytes{0x20, 0x05, 0xFF, 0xFD, 0x00}},
        {"a low first byte", {0x3E, 0x61, 0x05, 0x07, 0x00, 0xC0}, Bytes{0x01, 0x05, 0x07, 0x00}},
        {"an escaped check byte", {0xDB, 0xDC, 0x70, 0x7B, 0xC0}, Bytes{0x20, 0x7B}},
        {"bytes after the end byte", {0x3E, 0x61, 0x05, 0x07, 0x00, 0xC0, 0x99}, Bytes{0x01, 0x05, 0x07, 0x00}},
        {"a bad sum", {0x3B, 0x70, 0x05, 0xFF, 0xFD, 0x00, 0xC0}, std::nullopt},
        {"no end byte", {0x3A, 0x70, 0x05, 0xFF, 0xFD, 0x00}, std::nullopt},
        {"an unknown escape code", {0xDB, 0x01, 0x70, 0x7B, 0xC0}, std::nullopt},
        {"an escape byte last", {0x3A, 0x70, 0xDB}, std::nullopt},
        {"a check byte alone", {0xAB, 0xC0}, std::nullopt},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader_frame::decodeRequest(c.write), c.payload);
    }
}

// A faulty device's wrong check is one that needs no escape.
struct ReplyCase {
    const char* name;
    Bytes data;
    bool badCheck;
    Bytes frame;
};

// The check covers the data but not the two leading bytes: 31^02 = 33. A wrong check is 00, or 01
// where 00 would be right, so it differs from the right one and needs no escape.
TEST(NormalFrameCodec, EncodesADevicesReply) {
    const ReplyCase cases[] = {
        {"right check", {0x31, 0x02}, false, {0xFA, 0x20, 0x05, 0x31, 0x02, 0x33, 0xF5}},
        {"wrong check", {0x31, 0x02}, true, {0xFA, 0x20, 0x05, 0x31, 0x02, 0x00, 0xF5}},
        {"right check 0x00", {0x11, 0x11}, false, {0xFA, 0x20, 0x05, 0x11, 0x11, 0x00, 0xF5}},
        {"wrong check for 0x00", {0x11, 0x11}, true, {0xFA, 0x20, 0x05, 0x11, 0x11, 0x01, 0xF5}},
        {"escaped data and check", {0xF5}, false, {0xFA, 0x20, 0x05, 0xFF, 0x02, 0xFF, 0x02, 0xF5}},
        {"wrong check for an escaped one", {0xF5}, true, {0xFA, 0x20, 0x05, 0xFF, 0x02, 0x00, 0xF5}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normal_frame::encodeReply(0x20, 0x05, c.data, c.badCheck), c.frame);
    }
}

// Replies sum to 56 rather than the AB of requests: 31+02 = 33, and 56-33 = 23. The wrong check in
// the table is one higher, 24.
TEST(LoaderFrameCodec, EncodesADevicesReply) {
    const ReplyCase cases[] = {
        {"right check", {0x31, 0x02}, false, {0x23, 0x31, 0x02, 0xC0}},
        {"wrong check", {0x31, 0x02}, true, {0x24, 0x31, 0x02, 0xC0}},
        {"escaped data", {0xC0, 0xDB}, false, {0xBB, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0}},
        {"nothing", {}, false, {0x56, 0xC0}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader_frame::encodeReply(c.data, c.badCheck), c.frame);
    }
}

// What one side encodes, the other decodes, the frame bytes and the escape byte included.
TEST(FrameCodecs, EachDirectionDecodesWhatItEncodes) {
    // The second payload holds the start, end and escape bytes of both codecs; the others vary the
    // first byte, which a loader request recodes and must get back unchanged.
    const std::vector<Bytes> payloads{
        {0x20, 0x05, 0xFF, 0xFD, 0x00},
        {0x01, 0xFA, 0xF5, 0xFF, 0xC0, 0xDB, 0xDC, 0xDD},
        {0x7F, 0x00},
        {0xC0},
    };
    for (const Bytes& payload : payloads) {
        SCOPED_TRACE(testing::PrintToString(payload));
        EXPECT_EQ(normal_frame::decodeRequest(normal_frame::encodeRequest(payload)), payload);
        EXPECT_EQ(loader_frame::decodeRequest(loader_frame::encodeRequest(payload)), payload);
        // The leading 20 and 05 are framing here, so decodeReply drops them and returns the data
        // alone.
        EXPECT_EQ(normal_frame::decodeReply(normal_frame::encodeReply(0x20, 0x05, payload)), payload);
        EXPECT_EQ(loader_frame::decodeReply(loader_frame::encodeReply(payload)), payload);
    }
}

}  // namespace
}  // namespace trovex
