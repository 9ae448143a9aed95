/*
 * Turns a write into a reply, either an echo or the subclass's own answer, with the noise put in
 * front.
 */
#include "sim/sim_device.h"

namespace trovex::sim {

std::optional<DeviceAnswer> SimDevice::hear(const Bytes& write) {
    if (faults_.silent) return std::nullopt;
    std::optional<DeviceAnswer> reply = faults_.echo ? DeviceAnswer{write} : answer(write);
    if (!reply) return std::nullopt;
    reply->bytes.insert(reply->bytes.begin(), faults_.noise.begin(), faults_.noise.end());
    // The delays add up: an answer's own 10 ms, latency 1 and lateness 5 give 16.
    reply->delayMs += latencyMs_ + faults_.lateMs;
    return reply;
}

}  // namespace trovex::sim
