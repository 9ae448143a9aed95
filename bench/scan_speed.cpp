// A whole bus scan through the Linux backend over a pseudo-terminal against the simulator's pty
// server, against the floor the line sets in the same run: for each request the wire time of
// the request, the device's answer time and the wire time of its answer, or, when nothing
// answers, the full listen (100 ms) or reply wait (600 ms) that the request's own wire time
// lies within; and the pauses while a Torvo-Net converter's list is not ready.
#include "bench/benchmark_main.h"
#include "bench/in_process_bus.h"
#include "core/stop_request.h"
#include "link/bus_session.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "scan/bus_scan.h"
#include "sim/sim_time.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_operator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using bench::Clock;
using bench::InProcessBus;
using sim::SimDuration;
using Seconds = std::chrono::duration<double>;
using Micros = std::chrono::duration<double, std::micro>;

constexpr std::uint16_t kControllers[] = {17,    250,   1234,  1500,  2999,  4321,  5000,  7777,  9000,  12345,
                                          16000, 20000, 24680, 30000, 32767, 32768, 40000, 50000, 60000, 65534};
constexpr int kBehindTheConverter = 3;
constexpr int kNotReadyAnswers = 2;
constexpr int kExpectedReports = 20 + 1 + kBehindTheConverter;

constexpr auto kListen = std::chrono::milliseconds(100);
constexpr auto kReplyWait = std::chrono::milliseconds(600);
constexpr auto kNotReadyPause = std::chrono::milliseconds(100);

std::string controllerJson(std::uint16_t serialNo, int netAdr) {
    return R"({"serial": )" + std::to_string(serialNo) + R"(, "address": )" + std::to_string(netAdr) +
           R"(, "type": 49, "firmware_major": 2, "firmware_minor": 15, "info_lines": ["Door )" +
           std::to_string(netAdr) + R"("]})";
}

// Twenty controllers on the bus, and a Torvo-Net converter with three behind it; every device
// answers 1 ms after it has heard a request.
std::string benchBus() {
    std::string json = R"({"controllers": [)";
    for (std::size_t i = 0; i < std::size(kControllers); ++i)
        json += (i ? ", " : "") + controllerJson(kControllers[i], static_cast<int>(i) + 1);
    json += R"(], "torvo_nets": [{"serial": 3000, "address": 30, "info_lines": ["Building B"], "not_ready_answers": )" +
            std::to_string(kNotReadyAnswers) + R"(, "controllers": [)";
    for (int i = 1; i <= kBehindTheConverter; ++i) json += (i > 1 ? ", " : "") + controllerJson(5000 + i, 40 + i);
    return json + "]}]}";
}

// What the line makes a scan cost, request by request.
struct Floor {
    SimDuration answered{0};  // request, answer time and answer on the wire
    SimDuration silentListens{0};
    SimDuration silentWaits{0};  // exchange attempts nobody answered
    SimDuration pauses{0};
    int requests = 0;
    int listens = 0;
    int silentListenCount = 0;
    int exchanges = 0;
    std::vector<SimDuration> overheads;  // time between two requests beyond the floor of the first

    SimDuration total() const { return answered + silentListens + silentWaits + pauses; }
};

bool isListen(const Bytes& request) { return request.size() == 8 && request[0] == 0x20 && request[3] == 0xFC; }
bool isSubnetState(const Bytes& request) { return request.size() == 6 && request[0] == 0x27 && request[4] == 0x00; }

Floor floorOf(const std::vector<WireFrame>& frames) {
    std::vector<const WireFrame*> writes;
    for (const WireFrame& frame : frames)
        if (frame.direction == Direction::PcToBus) writes.push_back(&frame);
    Floor floor;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const WireFrame& write = *writes[i];
        const std::optional<SimDuration> next = i + 1 < writes.size() ? std::optional(writes[i + 1]->at) : std::nullopt;
        const std::optional<Bytes> request = normal_frame::decodeRequest(write.bytes);
        if (!request) continue;
        ++floor.requests;
        const bool listen = isListen(*request);
        listen ? ++floor.listens : ++floor.exchanges;

        // A listen ends at the first byte of an answer, an exchange at the end of the reply.
        std::optional<SimDuration> answerEnd;
        Bytes answer;
        for (const WireFrame& frame : frames) {
            if (frame.direction != Direction::BusToPc || frame.at < write.at || (next && frame.at >= *next)) continue;
            const SimDuration end =
                frame.at + static_cast<SimDuration::rep>(listen ? 1 : frame.bytes.size()) * sim::byteTime(frame.baud);
            answerEnd = answerEnd ? (listen ? std::min(*answerEnd, end) : std::max(*answerEnd, end)) : end;
            answer.insert(answer.end(), frame.bytes.begin(), frame.bytes.end());
        }
        SimDuration cost;
        if (answerEnd) {
            cost = *answerEnd - write.at;
            floor.answered += cost;
        } else if (listen) {
            cost = kListen;
            floor.silentListens += cost;
            ++floor.silentListenCount;
        } else {
            cost = kReplyWait;
            floor.silentWaits += cost;
        }
        if (isSubnetState(*request)) {
            const Bytes state = UnPack(LinkMode::Normal, answer);
            if (state.size() >= 6 && state[4] == 0) {
                cost += kNotReadyPause;
                floor.pauses += kNotReadyPause;
            }
        }
        if (next) floor.overheads.push_back(*next - write.at - cost);
    }
    return floor;
}

double ms(SimDuration d) { return sim::millis(d); }

bool run() {
    const test::FreshFolder folder("trovex-bench");
    const InProcessBus bus(folder.path() / "ttyTrovexBench", benchBus());
    LinuxSerialFacility serial;
    RecordingOperator op;
    BusSession session{bus.portName(), LinkMode::Normal};
    const StopRequest stop;
    OperationContext ctx{op, serial, session, stop};

    const auto start = Clock::now();
    scanBus(ctx);
    const Seconds wall = Clock::now() - start;

    const int reports = static_cast<int>(
        std::count_if(op.log.begin(), op.log.end(), [](const std::string& line) { return line.starts_with("#"); }));
    if (reports != kExpectedReports || op.log.back() != "Scan completed.") {
        std::fprintf(stderr, "the scan reported %d devices of %d, and ended with \"%s\"\n", reports, kExpectedReports,
                     op.log.back().c_str());
        return false;
    }

    Floor floor = floorOf(bus.frames());
    std::sort(floor.overheads.begin(), floor.overheads.end());
    const double ratio = wall.count() / Seconds(floor.total()).count();
    std::printf("bus scan of 20 controllers and a Torvo-Net converter with %d behind it, over a pty:\n",
                kBehindTheConverter);
    std::printf("  %d devices reported; %d requests: %d listens (%d silent), %d exchanges\n", reports, floor.requests,
                floor.listens, floor.silentListenCount, floor.exchanges);
    std::printf(
        "  wall %.3f s, floor %.3f s (answered %.1f ms, silent listens %.1f ms, silent waits %.1f ms, "
        "pauses %.1f ms)\n",
        wall.count(), Seconds(floor.total()).count(), ms(floor.answered), ms(floor.silentListens),
        ms(floor.silentWaits), ms(floor.pauses));
    std::printf("  wall / floor = %.4f (target <= 1.05)\n", ratio);
    if (!floor.overheads.empty())
        std::printf("  beyond the floor between two requests: median %.0f us, p99 %.0f us, max %.0f us\n",
                    Micros(floor.overheads[floor.overheads.size() / 2]).count(),
                    Micros(floor.overheads[floor.overheads.size() * 99 / 100]).count(),
                    Micros(floor.overheads.back()).count());
    return true;
}

}  // namespace
}  // namespace trovex

int main() { return trovex::bench::benchmarkMain("scan", trovex::run); }
