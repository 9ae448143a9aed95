#pragma once

#include "core/bytes.h"
#include "sim/bus.h"
#include "sim/sim_time.h"

#include <cstdint>
#include <optional>

namespace trovex::sim {

// A write of the tool as the line carries it. A server on the network may hand one write to
// the pseudo-terminal in pieces (a telnet server splits it where it undoubles a 0xFF): bytes
// that come while the line is still sending the ones before them go on in the same write, as
// they would on a real line; the devices hear it once the line has sent it all.
class LineWrite {
public:
    // How long after the line has sent a piece the next may still join it.
    static constexpr SimDuration kJoinGrace = std::chrono::microseconds(500);

    // Takes what the tool wrote at `at`; first hands the write before it to the bus when this
    // does not join it.
    void take(Bus& bus, SimDuration at, std::uint32_t baud, const Bytes& bytes);
    // Hands the write to the bus once no more can join it.
    void handOverBy(Bus& bus, SimDuration now);
    // Until when a piece may join the write held; nothing when none is.
    std::optional<SimDuration> joinUntil() const;

private:
    void handOver(Bus& bus);

    bool held_ = false;
    SimDuration start_{0};
    std::uint32_t baud_ = 0;
    Bytes bytes_;
};

}  // namespace trovex::sim
