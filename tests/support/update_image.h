#pragma once

#include "core/bytes.h"
#include "firmware/image_writer.h"
#include "tests/support/file_bytes.h"

#include <cstdint>
#include <filesystem>

namespace trovex::test {

// Writes an image of firmware 2.16 for a controller type and every serial number, its
// description ended by a "build 216" line: what the update tests load and update with.
inline void writeUpdateImage(const std::filesystem::path& path, std::uint8_t type, Bytes firmware) {
    ImageContent content;
    content.type = type;
    content.versionMajor = 2;
    content.versionMinor = 16;
    content.serialRanges[0] = {1, 0xFFFF};
    content.textLines = {{'b', 'u', 'i', 'l', 'd', ' ', '2', '1', '6'}};
    content.firmware = std::move(firmware);
    writeFileBytes(path, writeImage(content));
}

}  // namespace trovex::test
