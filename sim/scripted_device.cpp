/*
 * Plays back queued answers, oldest first, one for each write that reaches answer(), and records
 * those writes even when the queue is empty.
 */
#include "sim/scripted_device.h"

namespace trovex::sim {

ScriptedDevice& ScriptedDevice::then(Bytes bytes, int delayMs) {
    script_.push_back(DeviceAnswer{std::move(bytes), delayMs});
    return *this;
}

std::optional<DeviceAnswer> ScriptedDevice::answer(const Bytes& write) {
    heard_.push_back(write);
    if (script_.empty()) return std::nullopt;
    std::optional<DeviceAnswer> next;
    next.swap(script_.front());
    script_.pop_front();
    return next;
}

}  // namespace trovex::sim
