#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <string>

namespace trovex {

// State the operations share for the whole run; owned by the main window.
struct SharedState {
    std::int32_t oComMode = 0;  // link mode word, cmNormal at start
    std::string ProgFile;       // full path of the loaded firmware image
    std::string ImageInfo;      // description of the loaded image; empty until one is loaded
    Bytes stmFirmWare;          // payload of the loaded image
    bool ScanIdle = true;       // false while a bus scan runs
};

}  // namespace trovex
