// The 128 KiB firmware update to a controller whose bootloader runs, through an RFC 2217 port:
// Debian's ser2net on the loopback fronts the simulator's pty server. Measured against the
// floor the line sets in the same run (update_floor.h) plus, for every exchange, the round trip
// the port measured when it opened: a wait that starts at a write allows for it.
#include "bench/benchmark_main.h"
#include "bench/in_process_bus.h"
#include "bench/update_floor.h"
#include "core/stop_request.h"
#include "firmware/image_file.h"
#include "firmware/image_reader.h"
#include "firmware/update.h"
#include "link/bus_session.h"
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "link/network/network_serial_facility.h"
#include "link/network/routing_serial_facility.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_operator.h"
#include "tests/support/ser2net_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace trovex {
namespace {

using bench::Clock;
using Seconds = std::chrono::duration<double>;
using Micros = std::chrono::duration<double, std::micro>;

constexpr std::size_t kPayloadSize = 128 * 1024;
constexpr int kPurgeRounds = 20;
constexpr int kRuns = 3;

struct RoundTrip {
    int measuredMs;      // as the port measured it at the open, in whole milliseconds
    Micros purgeMedian;  // one purge and its answer, the finer look
};

RoundTrip roundTripOf(SerialFacility& serial, const std::string& url) {
    const std::unique_ptr<SerialPort> port = serial.open(url);
    port->setLine({linkBaud(LinkMode::Loader), 0xC0});
    std::vector<Micros> purges;
    for (int round = 0; round < kPurgeRounds; ++round) {
        const auto start = Clock::now();
        port->purge(PurgeRxClear);
        purges.push_back(Clock::now() - start);
    }
    std::sort(purges.begin(), purges.end());
    return {dynamic_cast<NetworkSerialPort&>(*port).roundTripMs(), purges[purges.size() / 2]};
}

// One update; wall / (floor + exchanges x round trip), or nothing when it did not succeed.
std::optional<double> measure() {
    const test::FreshFolder folder("trovex-bench");
    const std::filesystem::path image = bench::writeImageFile(folder.path(), kPayloadSize);
    const bench::InProcessBus bus(folder.path() / "ttyTrovexBench", bench::benchBus(image, true));
    test::Ser2netServer ser2net(folder.path(), bus.portName());
    if (!ser2net.waitUntilListening()) throw std::runtime_error("ser2net does not listen: " + ser2net.output());
    LinuxSerialFacility local;
    NetworkSerialFacility network;
    RoutingSerialFacility serial(local, network);
    const std::string url = ser2net.rfc2217Url();
    const RoundTrip roundTrip = roundTripOf(serial, url);

    RecordingOperator op;
    BusSession session{url, LinkMode::Loader};
    StopRequest stop;
    OperationContext ctx{op, serial, session, stop};
    ImageFile file(image.string());
    const LoadedImage loaded = makeLoadedImage(image.string(), {}, readFirmware(file));
    const auto start = Clock::now();
    const UpdateOutcome outcome = updateFirmware(ctx, loaded, 1234, AddressAfterUpdate::named(5));
    const Seconds wall = Clock::now() - start;
    if (!outcome.succeeded()) {
        std::fprintf(stderr, "the update ended with \"%s\"\n", outcome.ending.c_str());
        return std::nullopt;
    }

    const bench::Floor floor = bench::floorOf(bus.frames(), false);
    const Seconds lineFloor = floor.total();
    const auto allowance = [&](Micros perExchange) { return lineFloor + floor.writes * perExchange; };
    const Seconds allowed = allowance(std::chrono::milliseconds(roundTrip.measuredMs));
    const double ratio = wall / allowed;
    std::printf("  round trip: %d ms as the port measured it at the open; a purge and its answer: median %.0f us\n",
                roundTrip.measuredMs, roundTrip.purgeMedian.count());
    std::printf("  %d exchanges, %zu bytes on the line both ways\n", floor.writes, floor.lineBytes);
    std::printf("  wall %.3f s, line floor %.3f s, floor + exchanges x round trip %.3f s\n", wall.count(),
                lineFloor.count(), allowed.count());
    std::printf("  wall / (floor + exchanges x round trip) = %.4f; wall / (floor + exchanges x purge) = %.4f\n", ratio,
                wall / Seconds(allowance(roundTrip.purgeMedian)));
    return ratio;
}

}  // namespace
}  // namespace trovex

int main() {
    return trovex::bench::benchmarkMain("network update", [] {
        std::printf("128 KiB to a controller in its loader through ser2net (RFC 2217, 256000 baud):\n");
        std::optional<double> best;
        for (int run = 0; run < trovex::kRuns; ++run) {
            const std::optional<double> ratio = trovex::measure();
            if (!ratio) return false;
            best = std::min(best.value_or(*ratio), *ratio);
        }
        std::printf("best of %d runs = %.4f (target <= 1.05)\n", trovex::kRuns, *best);
        return true;
    });
}
