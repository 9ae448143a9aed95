#pragma once

#include <cstdint>
#include <string>

namespace trovex::site {

// A firmware version as the image's description and the update's lines write it: "2.16".
inline std::string versionText(std::uint8_t major, std::uint8_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace trovex::site
