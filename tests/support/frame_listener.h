#pragma once

#include "core/bytes.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace trovex::test {

// A device that never answers: it runs `action` at the moment it hears the PC write `frame` at
// its speed, with how many times it has heard it. For a test to act while a request is out:
// the operator pressing Stop or closing the window, an adapter going.
class FrameListener : public sim::SimDevice {
public:
    FrameListener(std::uint32_t baud, Bytes frame, std::function<void(int timesHeard)> action)
        : baud_(baud), frame_(std::move(frame)), action_(std::move(action)) {}

    std::uint32_t baud() const override { return baud_; }

protected:
    std::optional<sim::DeviceAnswer> answer(const Bytes& write) override {
        if (write == frame_) action_(++timesHeard_);
        return std::nullopt;
    }

private:
    std::uint32_t baud_;
    Bytes frame_;
    std::function<void(int)> action_;
    int timesHeard_ = 0;
};

}  // namespace trovex::test
