#pragma once

#include "core/shell/field_rules.h"

#include <algorithm>
#include <cstdint>

namespace trovex {

// The number fields' values as request bytes; their ranges fit the bytes.
inline std::uint8_t netAdrByte(int netAdr) {
    return static_cast<std::uint8_t>(std::clamp(netAdr, netAdrMin, netAdrMax));
}
inline std::uint16_t serialNoBytes(int serialNo) {
    return static_cast<std::uint16_t>(std::clamp(serialNo, serialNoMin, serialNoMax));
}

// A serial number as the serial-number field holds it once set: 0 reads back as 1.
inline int asSerialNoField(int serialNo) { return std::clamp(serialNo, serialNoMin, serialNoMax); }

}  // namespace trovex
