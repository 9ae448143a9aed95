// Whole firmware updates through the Linux backend over a pseudo-terminal against the
// simulator's pty server, against the floor the line sets in the same run: for every write the
// wire time of the request, the device's answer time and the wire time of its answer (or the
// full reply wait when nothing answers), and the pauses the update must make: 100 ms after the
// activating "PROG", 120 ms per wait request, 1000 ms after the end report, 200 ms per failed
// poll. The loader starts and the new firmware restarts within those pauses.
#include "bench/benchmark_main.h"
#include "bench/in_process_bus.h"
#include "core/stop_request.h"
#include "firmware/firmware_payload.h"
#include "firmware/image_file.h"
#include "firmware/image_reader.h"
#include "firmware/image_writer.h"
#include "firmware/update.h"
#include "link/bus_session.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "sim/sim_time.h"
#include "tests/support/file_bytes.h"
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
using bench::InProcessBus;
using sim::SimDuration;
using Seconds = std::chrono::duration<double>;
using Micros = std::chrono::duration<double, std::micro>;

constexpr auto kReplyWait = std::chrono::milliseconds(600);
constexpr auto kActivationPause = std::chrono::milliseconds(100);
constexpr auto kWaitRequestPause = std::chrono::milliseconds(120);
constexpr auto kStartupPause = std::chrono::milliseconds(1000);
constexpr auto kPollPause = std::chrono::milliseconds(200);
constexpr std::uint8_t kWaitRequest = 0x80;
constexpr std::size_t kRestartReplyLength = 6;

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

// An image file of the given payload size; every byte value occurs, the frame bytes included.
std::filesystem::path writeImageFile(const std::filesystem::path& folder, std::size_t payloadSize) {
    ImageContent content;
    content.type = 0x31;
    content.versionMajor = 2;
    content.versionMinor = 16;
    content.listEnd = kTextListEnd;
    for (std::size_t i = 0; i + kLengthFieldSize < payloadSize; ++i)
        content.firmware.push_back(static_cast<std::uint8_t>(i * 7));
    const std::filesystem::path path = folder / "bench.rom";
    test::writeFileBytes(path, writeImage(content));
    return path;
}

// One controller, serial number 1234 at address 5, answering 1 ms after it has heard a request;
// its loader asks for blocks of 255 bytes after one wait request, starts 50 ms after "PROG" and
// restarts 500 ms after its end report.
std::string benchBus(const std::filesystem::path& image, bool inItsLoader) {
    return R"({"controllers": [{"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15,
        "latency_ms": 1, "bootloader": )" +
           std::string(inItsLoader ? "true" : "false") + R"(, "loader": {"image": ")" + image.string() +
           R"(", "block_size": 255, "wait_requests": 1, "start_ms": 50, "restart_ms": 500}}]})";
}

struct Floor {
    SimDuration answered{0};  // request, answer time and answer on the wire
    SimDuration silentWaits{0};
    SimDuration pauses{0};
    int writes = 0;
    int waitRequests = 0;
    int failedPolls = 0;
    std::size_t lineBytes = 0;
    std::vector<SimDuration> overheads;  // between two writes, beyond the floor of the first

    SimDuration total() const { return answered + silentWaits + pauses; }
};

bool isPoll(const Bytes& request) { return request.size() == 5 && request[3] == 0xF0 && request[4] == 0x01; }
bool isStart(const Bytes& request) {
    return request.size() == 8 && std::string(request.begin() + 4, request.end()) == "PROG";
}
bool isEndReport(const Bytes& reply) { return reply.size() == 6 && reply[4] == 0xFF; }

// The frames the device sent between a write and the next, and when the last of them ended.
struct Answer {
    Bytes bytes;
    std::optional<SimDuration> end;
};

Answer answerTo(const std::vector<WireFrame>& frames, SimDuration from, std::optional<SimDuration> until) {
    Answer answer;
    for (const WireFrame& frame : frames) {
        if (frame.direction != Direction::BusToPc || frame.at < from || (until && frame.at >= *until)) continue;
        const SimDuration end =
            frame.at + static_cast<SimDuration::rep>(frame.bytes.size()) * sim::byteTime(frame.baud);
        answer.end = std::max(answer.end.value_or(end), end);
        answer.bytes.insert(answer.bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return answer;
}

Floor floorOf(const std::vector<WireFrame>& frames, bool activated) {
    std::vector<const WireFrame*> writes;
    for (const WireFrame& frame : frames)
        if (frame.direction == Direction::PcToBus) writes.push_back(&frame);
    Floor floor;
    bool activating = activated;  // the first "PROG" starts the loader
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const WireFrame& write = *writes[i];
        const std::optional<SimDuration> next = i + 1 < writes.size() ? std::optional(writes[i + 1]->at) : std::nullopt;
        const std::int32_t mode = write.baud == kSpeedTable[speedIndex(cmLoader)] ? cmLoader : cmNormal;
        const Bytes request =
            (mode == cmLoader ? loader_frame::decodeRequest(write.bytes) : normal_frame::decodeRequest(write.bytes))
                .value_or(Bytes{});
        const Answer answer = answerTo(frames, write.at, next);
        const Bytes reply = UnPack(mode, answer.bytes);
        ++floor.writes;
        floor.lineBytes += write.bytes.size() + answer.bytes.size();

        const SimDuration exchange = answer.end ? *answer.end - write.at : SimDuration(kReplyWait);
        (answer.end ? floor.answered : floor.silentWaits) += exchange;
        SimDuration pause{0};
        if (isStart(request) && std::exchange(activating, false)) pause = kActivationPause;
        if (reply.size() > 4 && reply[4] == kWaitRequest) {
            ++floor.waitRequests;
            pause = kWaitRequestPause;
        }
        if (isEndReport(reply)) pause = kStartupPause;
        if (isPoll(request) && reply.size() != kRestartReplyLength) {
            ++floor.failedPolls;
            pause = kPollPause;
        }
        floor.pauses += pause;
        if (next) floor.overheads.push_back(*next - write.at - exchange - pause);
    }
    return floor;
}

// One update; the wall time over the floor, or nothing when the update did not succeed.
std::optional<double> measure(const Scenario& scenario) {
    const test::FreshFolder folder("trovex-bench");
    const std::filesystem::path image = writeImageFile(folder.path(), scenario.payloadSize);
    const InProcessBus bus(folder.path() / "ttyTrovexBench", benchBus(image, scenario.inItsLoader));
    LinuxSerialFacility serial;
    RecordingOperator op;
    BusSession session{bus.portName(), scenario.inItsLoader ? cmLoader : cmNormal};
    StopRequest stop;
    OperationContext ctx{op, serial, session, stop};
    ImageFile file(image.string());
    const LoadedImage loaded = makeLoadedImage(image.string(), {}, readFirmware(file));

    const auto start = Clock::now();
    const Seconds cpuStart = cpuTimeOfThisThread();
    const UpdateOutcome outcome = updateFirmware(ctx, loaded, 1234, 5);
    const Seconds cpu = cpuTimeOfThisThread() - cpuStart;
    const Seconds wall = Clock::now() - start;

    if (!outcome.succeeded()) {
        std::fprintf(stderr, "%s: the update ended with \"%s\"\n", scenario.name, outcome.ending.c_str());
        for (auto& l : op.log) std::fprintf(stderr, "LOG %s\n", l.c_str());
        std::fprintf(stderr, "%s", sim::dumpWire(bus.frames()).c_str());
        return std::nullopt;
    }
    Floor floor = floorOf(bus.frames(), !scenario.inItsLoader);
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
