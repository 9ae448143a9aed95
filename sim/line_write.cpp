/*
 * Joins PC writes that follow closely at one speed into a single write, which reaches the bus with
 * the first one's start time.
 */
#include "sim/line_write.h"

namespace trovex::sim {

void LineWrite::take(Bus& bus, SimDuration at, std::uint32_t baud, const Bytes& bytes) {
    // A write exactly at the limit still joins; only a later one starts anew.
    if (held_ && (baud != baud_ || at > *joinUntil())) handOver(bus);
    if (!held_) {
        held_ = true;
        start_ = at;
        baud_ = baud;
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    // At no speed the line carries nothing, and the bus drops it at once.
    if (baud == 0) handOver(bus);
}

void LineWrite::handOverBy(Bus& bus, SimDuration now) {
    if (held_ && now > *joinUntil()) handOver(bus);
}

std::optional<SimDuration> LineWrite::joinUntil() const {
    if (!held_) return std::nullopt;
    // Each joined write moves the limit on by its own time on the line.
    return start_ + static_cast<SimDuration::rep>(bytes_.size()) * byteTime(baud_) + kJoinGrace;
}

void LineWrite::handOver(Bus& bus) {
    bus.pcWrite(start_, baud_, bytes_);
    held_ = false;
    bytes_.clear();
}

}  // namespace trovex::sim
