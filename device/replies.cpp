/*
 * Turns raw reply bytes into typed values by fixed offsets. Each reader checks the length before
 * it indexes, and returns nothing for a reply too short.
 */
#include "device/replies.h"

#include "core/code_page.h"
#include "core/little_endian.h"

#include <span>

namespace trovex {
namespace {

// Replies carry a five-byte header before their fields.
constexpr std::size_t kHeaderLength = 5;

constexpr std::size_t kDevTypeAt = 5;
constexpr std::size_t kFwMajorAt = 6;
constexpr std::size_t kFwMinorAt = 7;
constexpr std::size_t kInfoFlagsAt = 8;
constexpr std::size_t kDevInfoNetAdrAt = 9;
constexpr std::size_t kSerialNoAt = 11;
constexpr std::size_t kSerialNoSize = 2;

// These lie within the first five bytes, so kHeaderLength does not apply to the configuration
// reply.
constexpr std::size_t kMemSizeAt = 3;
constexpr std::size_t kDevModeAt = 4;

constexpr std::size_t kNetAdrAt = 5;

// True when index `offset` exists, so pass the last index needed: 8 requires nine bytes.
bool holds(const Bytes& reply, std::size_t offset) { return reply.size() > offset; }

}  // namespace

std::optional<DeviceInfo> readDeviceInfo(const Bytes& reply) {
    if (!holds(reply, kInfoFlagsAt)) return std::nullopt;
    DeviceInfo info;
    info.DevType = reply[kDevTypeAt];
    info.FwMajor = reply[kFwMajorAt];
    info.FwMinor = reply[kFwMinorAt];
    info.InfoFlags = reply[kInfoFlagsAt];
    if (holds(reply, kDevInfoNetAdrAt)) info.NetAdr = reply[kDevInfoNetAdrAt];
    // The last byte needed is 11 + 2 - 1 = 12, so the reply must have 13 bytes. Bytes 0x39 0x30
    // give 0x3039, which is 12345.
    if (holds(reply, kSerialNoAt + kSerialNoSize - 1)) {
        info.SerialNo = static_cast<std::uint16_t>(littleEndian(std::span(reply).subspan(kSerialNoAt, kSerialNoSize)));
    }
    return info;
}

std::optional<DeviceConfig> readConfig(const Bytes& reply) {
    if (!holds(reply, kDevModeAt)) return std::nullopt;
    // The size is in the upper four bits: 0x80 gives 8 kilobytes.
    return DeviceConfig{static_cast<std::uint8_t>(reply[kMemSizeAt] >> 4), reply[kDevModeAt]};
}

std::optional<std::uint8_t> readNetAdr(const Bytes& reply) {
    if (!holds(reply, kNetAdrAt)) return std::nullopt;
    return reply[kNetAdrAt];
}

std::optional<std::string> readInfoLine(const Bytes& reply) {
    // A reply of the header alone counts as a missing line, not as an empty one.
    if (!holds(reply, kHeaderLength)) return std::nullopt;
    return ansiToUtf8(Bytes(reply.begin() + kHeaderLength, reply.end()));
}

}  // namespace trovex
