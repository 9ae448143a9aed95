#pragma once

#include "core/text_id.h"

namespace trovex {

// Ranges of the number fields seNetAdr and seSN.
inline constexpr int netAdrMin = 0;
inline constexpr int netAdrMax = 255;
inline constexpr int serialNoMin = 1;
inline constexpr int serialNoMax = 65535;

// What a value of seNetAdr makes of btCheckNetAddr: address 0 scans the bus,
// any other address is queried and can be sent "open door".
struct NetAdrCaption {
    TextId caption;
    bool identifyVisible;
};

constexpr NetAdrCaption netAdrCaption(int netAdr) {
    return netAdr >= 1 ? NetAdrCaption{TextId::checkCaption, true} : NetAdrCaption{TextId::scanCaption, false};
}

}  // namespace trovex
