#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <string>

namespace trovex {

// The image accepted for updates: what "Load image" read once, handed to every update.
struct LoadedImage {
    std::string path;         // as chosen; the loader is sent its file name
    std::string description;  // what "View info" shows
    Bytes firmware;           // the image's description length field, then the payload
    std::uint32_t payloadLength = 0;  // read from the payload's last four bytes
};

}  // namespace trovex
