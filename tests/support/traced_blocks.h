#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace trovex::test {

// The blocks of an update as the simulator's trace shows them: each block answer the tool sent
// controller `serialNo` at `baud`, by offset.
inline std::map<std::uint32_t, Bytes> tracedBlocks(const std::string& trace, std::uint16_t serialNo,
                                                   std::uint32_t baud) {
    char head[32];
    std::snprintf(head, sizeof head, "PC->bus  %6u  ", baud);  // the trace's columns
    char payloadStart[32];
    std::snprintf(payloadStart, sizeof payloadStart, "| 20 %02X %02X FE 01 ", serialNo & 0xFF, serialNo >> 8);
    std::map<std::uint32_t, Bytes> blocks;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(payloadStart);
        if (line.find(head) == std::string::npos || at == std::string::npos) continue;
        std::istringstream hex(line.substr(at + 2));
        Bytes payload;
        for (unsigned byte; hex >> std::hex >> byte;) payload.push_back(static_cast<std::uint8_t>(byte));
        if (payload.size() < 9) continue;
        blocks[payload[5] | payload[6] << 8 | payload[7] << 16] = Bytes(payload.begin() + 9, payload.end());
    }
    return blocks;
}

}  // namespace trovex::test
