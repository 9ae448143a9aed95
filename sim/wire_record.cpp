/*
 * Narrows a list of wire frames to the PC's writes and renders frames as text, one formatted line
 * each, keeping their order.
 */
#include "sim/wire_record.h"

namespace trovex::sim {

std::vector<WireFrame> pcWritesOf(std::vector<WireFrame> frames) {
    std::erase_if(frames, [](const WireFrame& frame) { return frame.direction != Direction::PcToBus; });
    return frames;
}

std::string dumpWire(const std::vector<WireFrame>& frames) {
    std::string text;
    for (const WireFrame& frame : frames) text += formatFrame(frame) + '\n';
    return text;
}

}  // namespace trovex::sim
