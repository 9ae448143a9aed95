// Whole firmware updates through the Linux backend over a pseudo-terminal against the
// simulator's pty server, against the floor the line sets in the same run: for every write the
// wire time of the request, the device's answer time and the wire time of its answer (or the
// full reply wait when nothing answers), and the pauses the update must make: 100 ms after the
// activating "PROG", 120 ms per wait request, 1000 ms after the end report, 200 ms per failed
// poll. The loader starts and the new firmware restarts within those pauses.
#include "bench/benchmark_main.h"
#include "bench/in_process_bus.h"
#include "bench/update_floor.h"
#include "core/stop_request.h"
#include "firmware/firmware_payload.h"
#include "firmware/image_file.h"
#include "firmware/image_reader.h"
#include "firmware/update.h"
#include "link/bus_session.h"
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "sim/sim_time.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_operator.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trovex {
namespace {

using bench::Clock;
using bench::Floor;
using bench::InProcessBus;
using sim::SimDuration;
using Seconds = std::chrono::duration<double>;
using Micros = std::chrono::duration<double, std::micro>;

struct Scenario {
    const char* name;
    std::size_t payloadSize;
    bool inItsLoader;  // else running its firmware, reached by "PROG" in the normal link
};

Seconds cpuTimeOfThisThread() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return Seconds(static_cast<double>(t.tv_sec) + t.tv_usec / 1e6); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One update; the wall time over the floor, or nothing when the update did not succeed.
std::optional<double> measure(const Scenario& scenario) {
    const test::FreshFolder folder("trovex-bench");
    const std::filesystem::path image = bench::writeImageFile(folder.path(), scenario.payloadSize);
    const InProcessBus bus(folder.path() / "ttyTrovexBench", bench::benchBus(image, scenario.inItsLoader));
    LinuxSerialFacility serial;
    RecordingOperator op;
    BusSession session{bus.portName(), scenario.inItsLoader ? LinkMode::Loader : LinkMode::Normal};
    StopRequest stop;
    OperationContext ctx{op, serial, session, stop};
    ImageFile file(image.string());
    const LoadedImage loaded = makeLoadedImage(image.string(), {}, readFirmware(file));

    const auto start = Clock::now();
    const Seconds cpuStart = cpuTimeOfThisThread();
    const UpdateOutcome outcome = updateFirmware(ctx, loaded, 1234, AddressAfterUpdate::named(5));
    const Seconds cpu = cpuTimeOfThisThread() - cpuStart;
    const Seconds wall = Clock::now() - start;

    if (!outcome.succeeded()) {
        std::fprintf(stderr, "%s: the update ended with \"%s\"\n", scenario.name, outcome.ending.c_str());
        for (auto& l : op.log) std::fprintf(stderr, "LOG %s\n", l.c_str());
        std::fprintf(stderr, "%s", sim::dumpWire(bus.frames()).c_str());
        return std::nullopt;
    }
    Floor floor = bench::floorOf(bus.frames(), !scenario.inItsLoader);
    std::sort(floor.overheads.begin(), floor.overheads.end());
    const double ratio = wall.count() / Seconds(floor.total()).count();
    std::printf("%s:\n", scenario.name);
    std::printf("  %d writes, %zu bytes on the line both ways, %d wait requests, %d failed polls\n", floor.writes,
                floor.lineBytes, floor.waitRequests, floor.failedPolls);
    std::printf("  wall %.3f s, floor %.3f s (answered %.3f s, silent waits %.3f s, pauses %.3f s)\n", wall.count(),
                Seconds(floor.total()).count(), Seconds(floor.answered).count(), Seconds(floor.silentWaits).count(),
                Seconds(floor.pauses).count());
    std::printf("  wall / floor = %.4f; tool CPU %.3f s (%.1f %% of the wall time)\n", ratio, cpu.count(),
                100 * cpu.count() / wall.count());
    if (!floor.overheads.empty())
        std::printf("  beyond the floor between two writes: median %.0f us, p99 %.0f us, max %.0f us\n",
                    Micros(floor.overheads[floor.overheads.size() / 2]).count(),
                    Micros(floor.overheads[floor.overheads.size() * 99 / 100]).count(),
                    Micros(floor.overheads.back()).count());
    return ratio;
}

// Other programs on the machine stretch some runs (the pseudo-terminal's kernel work waits for
// a processor like they do); the best of a few runs shows what the tool and the line make of it.
constexpr int kRuns = 3;

bool measureBestOf(const Scenario& scenario) {
    std::optional<double> best;
    for (int run = 0; run < kRuns; ++run) {
        const std::optional<double> ratio = measure(scenario);
        if (!ratio) return false;
        best = std::min(best.value_or(*ratio), *ratio);
    }
    std::printf("%s: best wall / floor of %d runs = %.4f (target <= 1.05)\n\n", scenario.name, kRuns, *best);
    return true;
}

}  // namespace
}  // namespace trovex

int main() {
    return trovex::bench::benchmarkMain("update", [] {
        const bool loader = trovex::measureBestOf(
            {"128 KiB to a controller in its loader (loader link, 256000 baud)", 128 * 1024, true});
        const bool firmware = trovex::measureBestOf(
            {"16 KiB to a controller running its firmware (normal link, 19200 baud)", 16 * 1024, false});
        return loader && firmware;
    });
}
