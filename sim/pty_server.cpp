#include "sim/pty_server.h"

#include "link/linux/termios2_line.h"
#include "sim/line_write.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace trovex::sim {
namespace {

using Clock = std::chrono::steady_clock;

// The speed the tool set: a pty master reads the slave's settings. 0 when they cannot be
// read: the bus carries nothing at that speed.
std::uint32_t toolBaud(int master) {
    const std::optional<LineReadback> line = readLine(master);
    return line ? line->baud : 0;
}

// Sends what has reached the PC's end of the line by now; bytes sent at a speed the tool is
// no longer set to would be garbage to it, and are dropped as the virtual port drops them.
void deliver(Bus& bus, int master, SimDuration now, const HandOverObserver& handingOver) {
    const std::vector<ArrivingByte> arrivals = bus.takeArrivals(now);
    if (arrivals.empty()) return;
    const std::uint32_t baud = toolBaud(master);
    Bytes bytes;
    for (const ArrivingByte& arrival : arrivals)
        if (arrival.baud == baud) bytes.push_back(arrival.value);
    if (bytes.empty()) return;
    if (handingOver) handingOver(bytes);
    // A tool that does not read loses what its input queue cannot hold, as on a real line.
    if (::write(master, bytes.data(), bytes.size()) < 0 && errno != EAGAIN)
        throw std::system_error(errno, std::generic_category(), "write to the pseudo-terminal");
}

timespec toTimespec(SimDuration wait) {
    wait = std::max(wait, SimDuration{0});
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((wait - seconds).count())};
}

}  // namespace

void servePty(Bus& bus, int master, const volatile std::sig_atomic_t& stop, const sigset_t& waitMask,
              const HandOverObserver& handingOver) {
    const Clock::time_point start = Clock::now();
    const auto now = [start] { return std::chrono::duration_cast<SimDuration>(Clock::now() - start); };
    Bytes buffer(4096);
    LineWrite lineWrite;
    while (!stop) {
        timespec timeout{};
        std::optional<SimDuration> next = bus.nextArrival();
        if (const std::optional<SimDuration> joined = lineWrite.joinUntil())
            next = std::min(next.value_or(*joined), *joined);
        if (next) timeout = toTimespec(*next - now());
        pollfd input{master, POLLIN, 0};
        if (::ppoll(&input, 1, next ? &timeout : nullptr, &waitMask) < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll on the pseudo-terminal");
        }
        if (input.revents & POLLIN) {
            const ssize_t count = ::read(master, buffer.data(), buffer.size());
            if (count < 0 && errno != EAGAIN && errno != EIO)
                throw std::system_error(errno, std::generic_category(), "read from the pseudo-terminal");
            if (count > 0) lineWrite.take(bus, now(), toolBaud(master), Bytes(buffer.begin(), buffer.begin() + count));
        }
        lineWrite.handOverBy(bus, now());
        deliver(bus, master, now(), handingOver);
    }
}

}  // namespace trovex::sim
