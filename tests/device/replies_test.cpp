/*
 * Feeds hand-built byte sequences to the functions that read controller replies, without a bus or
 * fixture. The tests fix which byte each value comes from and the shortest reply that yields it;
 * anything shorter must give no value rather than a partial one. The text of information lines
 * also depends on the code page conversion, which has a test of its own.
 */
#include "device/replies.h"

#include "core/code_page.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// A device-information reply of the given length: type 0x3C, version 2.7,
// flags 0x05, address 9, byte 10 unused, serial 0x1234.
Bytes deviceInfoReply(std::size_t length) {
    Bytes full{0, 0, 0, 0, 0, 0x3C, 2, 7, 0x05, 9, 0xEE, 0x34, 0x12, 0x77};
    full.resize(length);
    return full;
}

TEST(DeviceInfoReply, FieldsAppearOnlyWithTheLengthThatHoldsThem) {
    // The range crosses each threshold: nine bytes reach the flags, ten the address and thirteen
    // the serial number, stored low byte first as 0x34, 0x12.
    for (std::size_t length = 0; length <= 14; ++length) {
        const auto info = readDeviceInfo(deviceInfoReply(length));
        SCOPED_TRACE(length);
        ASSERT_EQ(info.has_value(), length >= 9);
        // Below nine bytes there is nothing to look into.
        if (!info) continue;
        EXPECT_EQ(info->DevType, 0x3C);
        EXPECT_EQ(info->FwMajor, 2);
        EXPECT_EQ(info->FwMinor, 7);
        EXPECT_EQ(info->InfoFlags, 0x05);
        EXPECT_EQ(info->NetAdr, length >= 10 ? std::optional<std::uint8_t>(9) : std::nullopt);
        EXPECT_EQ(info->SerialNo, length >= 13 ? std::optional<std::uint16_t>(0x1234) : std::nullopt);
    }
}

TEST(DeviceInfoReply, LoaderActiveIsBitSevenAndTheLineCountTheRest) {
    Bytes reply = deviceInfoReply(9);
    // 0x85 is 0x80 plus 5: the loader bit is set and five lines remain once it is masked off.
    reply[8] = 0x85;
    const auto info = readDeviceInfo(reply);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->LoaderActive());
    EXPECT_EQ(info->InfoFlags, 133);
    EXPECT_EQ(info->offeredLines(), 5);
    EXPECT_FALSE(readDeviceInfo(deviceInfoReply(9))->LoaderActive());
    EXPECT_EQ(readDeviceInfo(deviceInfoReply(9))->offeredLines(), 5);
}

TEST(CodePage, TheControllersCodePageConvertsAndAnUnknownOneDoesNot) {
    EXPECT_TRUE(ansiConvertible());
    EXPECT_FALSE(codePageConvertible("NO-SUCH-CODE-PAGE"));
}

TEST(ConfigReply, MemorySizeIsTheHighNibbleAndModeNeedsFiveBytes) {
    // 0x20 and 0x2F both give 2, as the low nibble is ignored.
    EXPECT_EQ(readConfig({0, 0, 0, 0x20, 0x11})->MemSize, 2);
    EXPECT_EQ(readConfig({0, 0, 0, 0x2F, 0x00})->MemSize, 2);
    EXPECT_EQ(readConfig({0, 0, 0, 0xF0, 0x00})->MemSize, 15);
    EXPECT_TRUE(readConfig({0, 0, 0, 0x20, 0x11})->wiegand());
    EXPECT_FALSE(readConfig({0, 0, 0, 0x20, 0x10})->wiegand());
    // The memory byte is present here, but without the fifth byte the whole reply is refused.
    EXPECT_FALSE(readConfig({0, 0, 0, 0x20}));
    EXPECT_FALSE(readConfig({0x5A}));
    EXPECT_FALSE(readConfig({}));
}

TEST(NetAdrReply, NeedsSixBytes) {
    EXPECT_EQ(readNetAdr({0, 0, 0, 0, 0, 42}), 42);
    // Bytes after the sixth are ignored.
    EXPECT_EQ(readNetAdr({0, 0, 0, 0, 0, 42, 1}), 42);
    EXPECT_FALSE(readNetAdr({0, 0, 0, 0, 0}));
    EXPECT_FALSE(readNetAdr({0x5A}));
}

TEST(InfoLineReply, TextFollowsTheHeaderInTheControllersCodePage) {
    // The first five bytes are the header; 0xC4 and 0xE0 become two Cyrillic letters.
    EXPECT_EQ(readInfoLine({0, 0, 0, 0, 0, 'O', 'K', ' ', 0xC4, 0xE0}), "OK Да");
    // A bare header gives no value, not an empty string.
    EXPECT_FALSE(readInfoLine({0, 0, 0, 0, 0}));
    EXPECT_FALSE(readInfoLine({0x5A}));
    EXPECT_FALSE(readInfoLine({}));
}

}  // namespace
}  // namespace trovex
