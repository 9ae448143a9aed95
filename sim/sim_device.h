#pragma once

#include "core/bytes.h"
#include "sim/sim_time.h"

#include <cstdint>
#include <optional>

namespace trovex::sim {

// Misbehaviour a test can switch on for one device.
struct DeviceFaults {
    bool silent = false;    // hears everything, answers nothing
    bool echo = false;      // sends back every write it hears, in place of its answers
    Bytes noise;            // sent right before each answer
    bool badCheck = false;  // the answer's check byte is wrong (framed answers only)
    int lateMs = 0;         // added to the device's latency
};

// What a device sends back after one write it heard.
struct DeviceAnswer {
    Bytes bytes;
    int delayMs = 0;  // after the write's last byte has arrived
};

// A device on the simulated line. It hears a write of the PC only when it listens at the
// speed the write was sent at, and answers at that same speed.
class SimDevice {
public:
    virtual ~SimDevice() = default;

    // The speed it hears and answers at; 0 while it hears nothing.
    virtual std::uint32_t baud() const = 0;

    // Time on the line has come to `now`: a device that changes by itself (a restart) does so.
    // The bus calls it before it asks for the speed, with the time a write has been heard.
    virtual void catchUp(SimDuration /*now*/) {}

    // Hears one write; its answer with the faults and the latency applied, if it answers.
    std::optional<DeviceAnswer> hear(const Bytes& write);

    int latencyMs() const { return latencyMs_; }
    void setLatencyMs(int ms) { latencyMs_ = ms; }
    DeviceFaults& faults() { return faults_; }
    const DeviceFaults& faults() const { return faults_; }

protected:
    // The device's own answer to a write, before faults and latency.
    virtual std::optional<DeviceAnswer> answer(const Bytes& write) = 0;

private:
    int latencyMs_ = 1;
    DeviceFaults faults_;
};

}  // namespace trovex::sim
