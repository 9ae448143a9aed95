#pragma once

#include "core/bytes.h"
#include "sim/sim_device.h"
#include "sim/sim_time.h"
#include "sim/wire_record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace trovex::sim {

// A device byte reaching the PC's end of the line.
struct ArrivingByte {
    SimDuration at;
    std::uint32_t baud;
    std::uint8_t value;
};

// The line between the PC and its devices, shared by the virtual facility and trovex-sim:
// who hears a write, when answers go out, and when each of their bytes arrives.
class Bus {
public:
    using FrameObserver = std::function<void(const WireFrame&)>;

    template <class Device, class... Args>
    Device& attach(Args&&... args) {
        auto device = std::make_unique<Device>(std::forward<Args>(args)...);
        Device& attached = *device;
        devices_.push_back(std::move(device));
        return attached;
    }
    const std::vector<std::unique_ptr<SimDevice>>& devices() const { return devices_; }

    // Sees every PC write when it is made and every device transmission when it begins.
    void setObserver(FrameObserver observer) { observer_ = std::move(observer); }

    // The PC starts sending at `at` (behind what it is still sending); the devices listening
    // at `baud` hear the bytes once the last one is through and schedule their answers.
    // At speed 0 nothing goes out.
    void pcWrite(SimDuration at, std::uint32_t baud, const Bytes& bytes);

    // Takes the device bytes that arrive up to `until`, in arrival order.
    std::vector<ArrivingByte> takeArrivals(SimDuration until);
    // The earliest byte still to arrive at `baud` (of that value, when given).
    std::optional<SimDuration> nextArrival(std::uint32_t baud, std::optional<std::uint8_t> value = std::nullopt) const;
    // The earliest byte still to arrive at any speed.
    std::optional<SimDuration> nextArrival() const;

private:
    struct Transmission {
        SimDuration start;
        std::uint32_t baud;
        Bytes bytes;
        std::size_t arrived = 0;  // bytes already taken
        bool announced = false;   // shown to the observer
    };

    void announceStartedBy(SimDuration until);

    std::vector<std::unique_ptr<SimDevice>> devices_;
    std::vector<Transmission> pending_;
    SimDuration pcLineFreeAt_{0};
    FrameObserver observer_;
};

}  // namespace trovex::sim
