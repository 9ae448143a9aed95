#pragma once

#include "core/bytes.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace trovex::sim {

// A device for exchange tests: each write it hears gets the next scripted answer, sent as it
// stands (frames, broken frames, noise); once the script is used up it stays silent.
class ScriptedDevice : public SimDevice {
public:
    explicit ScriptedDevice(std::uint32_t baud) : baud_(baud) {}

    std::uint32_t baud() const override { return baud_; }

    // The next write gets `bytes`, `delayMs` later than the device's latency.
    ScriptedDevice& then(Bytes bytes, int delayMs = 0);

    // The writes it heard, in order.
    const std::vector<Bytes>& heard() const { return heard_; }

protected:
    std::optional<DeviceAnswer> answer(const Bytes& write) override;

private:
    std::uint32_t baud_;
    std::deque<std::optional<DeviceAnswer>> script_;
    std::vector<Bytes> heard_;
};

}  // namespace trovex::sim
