#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trovex {

// Reply to rqDevInfoSN and rqDevInfoNA. The first nine bytes make an answer;
// the later fields exist only in a reply long enough to hold them.
struct DeviceInfo {
    std::uint8_t DevType = 0;
    std::uint8_t FwMajor = 0;
    std::uint8_t FwMinor = 0;
    std::uint8_t InfoFlags = 0;  // bit 7 LoaderActive; bits 0-6 the number of information lines offered
    std::optional<std::uint8_t> NetAdr;
    std::optional<std::uint16_t> SerialNo;

    bool LoaderActive() const { return (InfoFlags & 0x80) != 0; }
    int offeredLines() const { return InfoFlags & 0x7F; }
};

// Reply to rqConfig.
struct DeviceConfig {
    std::uint8_t MemSize = 0;  // kilobytes
    std::uint8_t DevMode = 0;

    bool wiegand() const { return DevMode == 0x11; }
};

// Nothing when the reply is too short to be an answer.
std::optional<DeviceInfo> readDeviceInfo(const Bytes& reply);
std::optional<DeviceConfig> readConfig(const Bytes& reply);
// The address reported in the reply to rqGetNetAdr or rqSetNetAdr.
std::optional<std::uint8_t> readNetAdr(const Bytes& reply);
// The text of an information line, UTF-8; nothing when the reply holds no text.
std::optional<std::string> readInfoLine(const Bytes& reply);

}  // namespace trovex
