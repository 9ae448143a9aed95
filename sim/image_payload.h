#pragma once

#include "core/bytes.h"

#include <filesystem>
#include <stdexcept>

namespace trovex::sim {

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The payload of a firmware image file, as a controller's loader finds it: the last L bytes
// of the file, where L is the file's last four bytes (little-endian). Throws ImageError with
// the reason when the file cannot be read or cannot hold that payload.
Bytes readImagePayload(const std::filesystem::path& image);

}  // namespace trovex::sim
