// The request exchange's own overhead over a pseudo-terminal: the time from the reply's
// last byte leaving the simulated bus to the exchange returning, and the CPU the tool spends
// while it waits. The simulator's pty server runs in-process on a thread.
#include "bench/benchmark_main.h"
#include "bench/in_process_bus.h"
#include "device/requests.h"
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_operator.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

namespace trovex {
namespace {

using bench::Clock;
using bench::InProcessBus;
using Micros = std::chrono::duration<double, std::micro>;

// Each measured scenario has its own controller here: address 5 for normal frames, and address 9,
// with its bootloader running, for loader frames. The zero latency keeps device answer time out of
// the figures.
constexpr const char* kBus = R"({
  "controllers": [
    {"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15,
     "memory_kb": 8, "mode": 0, "latency_ms": 0},
    {"serial": 777, "address": 9, "type": 49, "firmware_major": 1, "firmware_minor": 4,
     "memory_kb": 8, "mode": 0, "bootloader": true, "latency_ms": 0}
  ]
})";
constexpr int kWaitMs = 600;
// A reply of fewer bytes than this, an empty one included, counts as unanswered in measure().
constexpr std::size_t kShortestAnswer = 9;
// Must match no address in kBus, or the silent wait would get an answer.
constexpr std::uint8_t kNobody = 200;

// User plus system time of the calling thread alone, so the work of the bus's server thread, in
// the same process, is not charged to the tool.
Micros cpuTimeOfThisThread() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto toMicros = [](const timeval& t) { return Micros(t.tv_sec * 1e6 + t.tv_usec); };
    return toMicros(usage.ru_utime) + toMicros(usage.ru_stime);
}

struct Scenario {
    const char* name;
    LinkMode mode;
    std::uint8_t address;
    int exchanges;
};

Micros percentile(std::vector<Micros> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[rank];
}

bool measure(OperationContext& ctx, const InProcessBus& bus, const Scenario& scenario) {
    // Set before the open, because openInLinkMode is handed nothing but the context.
    ctx.bus.linkMode = scenario.mode;
    const auto port = openInLinkMode(ctx);
    if (!port) return false;
    const Bytes request = rqDevInfoNA(scenario.address);
    std::vector<Micros> overhead;
    // Room for every sample up front, so that no reallocation falls inside the timed loop.
    overhead.reserve(static_cast<std::size_t>(scenario.exchanges));
    int unanswered = 0;

    const auto wallStart = Clock::now();
    const Micros cpuStart = cpuTimeOfThisThread();
    for (int i = 0; i < scenario.exchanges; ++i) {
        const ExchangeResult result = exchange(ctx, *port, request, kWaitMs);
        // Taken before the reply is looked at, so the check below is not part of the sample.
        const auto returned = Clock::now();
        // Without a full answer, lastHandOver() may still hold the time of an earlier reply, and
        // the difference would be meaningless; such exchanges are only counted.
        if (result.reply.size() < kShortestAnswer)
            ++unanswered;
        else
            overhead.push_back(returned - bus.lastHandOver());
    }
    const Micros cpu = cpuTimeOfThisThread() - cpuStart;
    const Micros wall = Clock::now() - wallStart;

    // Also keeps percentile() from being called without samples.
    if (overhead.empty()) return false;
    std::printf("%s: %zu exchanges answered, %d not\n", scenario.name, overhead.size(), unanswered);
    std::printf("  last reply byte -> exchange returned: median %.1f us, p99 %.1f us, max %.1f us\n",
                percentile(overhead, 0.5).count(), percentile(overhead, 0.99).count(),
                percentile(overhead, 1.0).count());
    // Divided by all exchanges, not just the answered ones, since both clocks ran through the
    // unanswered ones too.
    std::printf("  exchange %.0f us of wall time, tool CPU %.1f us per exchange (%.2f %% of the wall time)\n",
                wall.count() / scenario.exchanges, cpu.count() / scenario.exchanges, 100.0 * cpu / wall);
    return unanswered == 0;
}

// A silent bus: three full waits, which should cost the tool no CPU.
void measureSilentWait(OperationContext& ctx) {
    ctx.bus.linkMode = LinkMode::Normal;
    const auto port = openInLinkMode(ctx);
    if (!port) return;
    const auto wallStart = Clock::now();
    const Micros cpuStart = cpuTimeOfThisThread();
    const ExchangeResult result = exchange(ctx, *port, rqDevInfoNA(kNobody), kWaitMs);
    const Micros cpu = cpuTimeOfThisThread() - cpuStart;
    const Micros wall = Clock::now() - wallStart;
    std::printf("silent bus (%s): %.0f ms waited, tool CPU %.1f us\n", result.timedOut() ? "timed out" : "unexpected",
                wall.count() / 1000, cpu.count());
}

bool run() {
    const test::FreshFolder folder("trovex-bench");
    // Declared after the folder that holds its link, so the server thread is stopped and joined
    // before the folder object goes.
    const InProcessBus bus(folder.path() / "ttyTrovexBench", kBus);
    LinuxSerialFacility serial;
    RecordingOperator op;
    BusSession session{bus.portName(), LinkMode::Normal};
    const StopRequest stop;
    OperationContext ctx{op, serial, session, stop};

    // A failed loader measurement skips the normal one; the silent wait runs either way and has no
    // say in the result.
    const bool answered = measure(ctx, bus, {"loader frames at 256000 baud", LinkMode::Loader, 9, 3000}) &&
                          measure(ctx, bus, {"normal frames at 19200 baud", LinkMode::Normal, 5, 1000});
    measureSilentWait(ctx);
    return answered;
}

}  // namespace
}  // namespace trovex

int main() { return trovex::bench::benchmarkMain("exchange", trovex::run); }
