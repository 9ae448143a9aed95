#pragma once

#include "core/bytes.h"
#include "firmware/image_description.h"

#include <cstdint>
#include <string>

namespace trovex {

// The image accepted for updates: read once from its file, handed to every update.
struct LoadedImage {
    std::string path;                 // as chosen; the loader is sent its file name
    ImageDescription description;     // what the image says about itself, read with its firmware
    Bytes firmware;                   // the image's description length field, then the payload
    std::uint32_t payloadLength = 0;  // read from the payload's last four bytes
};

}  // namespace trovex
