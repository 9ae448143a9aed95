#include "sim/wire_record.h"

#include <cstdio>

namespace trovex::sim {

std::vector<WireFrame> pcWritesOf(std::vector<WireFrame> frames) {
    std::erase_if(frames, [](const WireFrame& frame) { return frame.direction != Direction::PcToBus; });
    return frames;
}

std::string hexBytes(const Bytes& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

std::string formatFrame(const WireFrame& frame) {
    char head[64];
    std::snprintf(head, sizeof head, "%10.3f ms  %s  %6u  ", millis(frame.at),
                  frame.direction == Direction::PcToBus ? "PC->bus" : "bus->PC", frame.baud);
    return head + hexBytes(frame.bytes);
}

std::string dumpWire(const std::vector<WireFrame>& frames) {
    std::string text;
    for (const WireFrame& frame : frames) text += formatFrame(frame) + '\n';
    return text;
}

}  // namespace trovex::sim
