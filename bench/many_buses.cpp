// Many buses in one trovex command against each bus alone, in the same run: trovex-sim serves
// every bus on a pseudo-terminal of its own (through ser2net's RFC 2217 ports on the loopback
// in the network case), and the built trovex runs the command over all of them at once, then over
// each one alone. What counts is the time of all at once against the slowest bus alone, and
// what the program costs: its processor time and peak memory.
// Usage: trovex_many_buses_bench [update|network|scan|all] [RUNS] [BUSES]   (BUSES: instead of 8 or 32)
#include "bench/benchmark_main.h"
#include "bench/timed_program.h"
#include "firmware/firmware_payload.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/sim_process.h"
#include "tests/support/update_image.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovex {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kPayloadSize = 16 * 1024;
constexpr int kControllersPerBus = 4;
constexpr auto kCommandLimit = std::chrono::seconds(1800);

std::string controllerJson(int serialNo, int netAdr, const std::string& loader) {
    return R"({"serial": )" + std::to_string(serialNo) + R"(, "address": )" + std::to_string(netAdr) +
           R"(, "type": 49, "firmware_major": 2, "firmware_minor": 15, "latency_ms": 1, "info_lines": ["Door )" +
           std::to_string(netAdr) + "\"]" + loader + "}";
}

// A converter and four controllers at 19200 baud, serial numbers of their own on every bus; when
// `image` is given, their loaders take it and restart with the firmware it holds.
std::string siteBus(int bus, const std::optional<std::filesystem::path>& image) {
    const std::string loader = image ? R"(, "loader": {"image": ")" + image->string() +
                                           R"(", "block_size": 255, "wait_requests": 1, "start_ms": 50,
                                           "restart_ms": 500, "new_firmware_major": 2, "new_firmware_minor": 16})"
                                     : "";
    std::string json =
        R"({"converter": {"serial": )" + std::to_string(1300 + bus) + R"(, "mode": 0}, "controllers": [)";
    for (int i = 1; i <= kControllersPerBus; ++i)
        json += (i > 1 ? ", " : "") + controllerJson(1000 * (bus + 1) + i, i, loader);
    return json + "]}";
}

// The buses of one measurement: each a trovex-sim of its own, fresh, so that controllers updated
// by the last measurement are back at their old firmware; with ser2net in front when asked. Each
// traces to a file: its standard output is a pipe nobody reads once it is ready.
class Site {
public:
    Site(const std::filesystem::path& folder, const std::vector<int>& buses,
         const std::optional<std::filesystem::path>& image, bool network) {
        for (const int bus : buses) {
            const std::filesystem::path place = folder / ("bus" + std::to_string(bus));
            std::filesystem::create_directories(place);
            std::ofstream(place / "bus.json") << siteBus(bus, image);
            const std::string link = (place / "ttySIM").string();
            sims_.push_back(std::make_unique<test::SimProcess>(std::vector<std::string>{
                "--bus", (place / "bus.json").string(), "--link", link, "--trace", (place / "trace.txt").string()}));
            ports_.push_back(link);
            if (network) {
                ser2nets_.push_back(std::make_unique<test::Ser2netServer>(place, link));
                ports_.back() = ser2nets_.back()->rfc2217Url();
            }
        }
        for (const auto& sim : sims_)
            if (!sim->waitUntilReady(30s)) throw std::runtime_error("trovex-sim is not ready: " + sim->err());
        for (const auto& ser2net : ser2nets_)
            if (!ser2net->waitUntilListening(30s))
                throw std::runtime_error("ser2net does not listen: " + ser2net->output());
    }

    const std::vector<std::string>& ports() const { return ports_; }

private:
    std::vector<std::unique_ptr<test::SimProcess>> sims_;
    std::vector<std::unique_ptr<test::Ser2netServer>> ser2nets_;  // after the sims: gone before them
    std::vector<std::string> ports_;
};

struct Scenario {
    const char* name;
    std::vector<std::string> command;  // before the image and the ports
    int buses;
    bool network;
    bool updates;
    const char* success;  // a line each bus's success prints, per controller updated or once
    int successesPerBus;
    double target;
};

// An image of firmware 2.16 for every controller of the site; every byte value occurs in its
// payload, the frame bytes included.
std::filesystem::path writeSiteImage(const std::filesystem::path& folder) {
    Bytes firmware(kPayloadSize - kLengthFieldSize);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 7);
    const std::filesystem::path path = folder / "site.rom";
    test::writeUpdateImage(path, 0x31, std::move(firmware));
    return path;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// trovex over the given buses, fresh; its cost, once it has done all it should.
bench::ProgramCost runOver(const Scenario& scenario, const std::filesystem::path& folder,
                           const std::optional<std::filesystem::path>& image, const std::vector<int>& buses) {
    const std::filesystem::path place = folder / "site";
    std::filesystem::remove_all(place);
    const Site site(place, buses, image, scenario.network);
    std::vector<std::string> arguments = scenario.command;
    if (image) arguments.insert(arguments.end(), {"--image", image->string()});
    for (const std::string& port : site.ports()) arguments.insert(arguments.end(), {"--port", port});
    const std::filesystem::path out = folder / "out.txt";
    const std::filesystem::path err = folder / "err.txt";
    const bench::ProgramCost cost = bench::runTimed(TROVEX_EXE, arguments, out, err, kCommandLimit);
    const std::string printed = fileText(out) + fileText(err);
    const std::size_t expected = static_cast<std::size_t>(scenario.successesPerBus) * buses.size();
    if (cost.status != 0 || occurrences(printed, scenario.success) < expected)
        throw std::runtime_error(std::string(scenario.name) + ": trovex ended with " + std::to_string(cost.status) +
                                 " and " + std::to_string(occurrences(printed, scenario.success)) + " of " +
                                 std::to_string(expected) + " \"" + scenario.success + "\":\n" + printed);
    return cost;
}

struct Measurement {
    bench::ProgramCost together;
    bench::ProgramCost slowestAlone;
    double fastestAlone = 0;

    double ratio() const { return together.wallSeconds / slowestAlone.wallSeconds; }
};

Measurement measure(const Scenario& scenario, const std::filesystem::path& folder,
                    const std::optional<std::filesystem::path>& image) {
    std::vector<int> all(static_cast<std::size_t>(scenario.buses));
    for (int bus = 0; bus < scenario.buses; ++bus) all[static_cast<std::size_t>(bus)] = bus;
    Measurement measurement;
    measurement.together = runOver(scenario, folder, image, all);
    for (const int bus : all) {
        const bench::ProgramCost alone = runOver(scenario, folder, image, {bus});
        if (alone.wallSeconds > measurement.slowestAlone.wallSeconds) measurement.slowestAlone = alone;
        if (measurement.fastestAlone == 0 || alone.wallSeconds < measurement.fastestAlone)
            measurement.fastestAlone = alone.wallSeconds;
    }
    return measurement;
}

std::string loadAverage() {
    std::string text = fileText("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

// "1.20 % of one core, 0.40 % once settled".
std::string cpuShares(const bench::ProgramCost& cost) {
    char text[80];
    std::snprintf(text, sizeof text, "%.2f %% of one core", 100 * cost.cpuShare());
    std::string shares = text;
    if (cost.settledCpuShare) {
        std::snprintf(text, sizeof text, ", %.2f %% once settled", 100 * *cost.settledCpuShare);
        shares += text;
    }
    return shares;
}

bool measureBestOf(const Scenario& scenario, int runs) {
    const test::FreshFolder folder("trovex-bench");
    const std::optional<std::filesystem::path> image =
        scenario.updates ? std::optional(writeSiteImage(folder.path())) : std::nullopt;
    std::printf("%d buses, %s (load average %s):\n", scenario.buses, scenario.name, loadAverage().c_str());
    std::fflush(stdout);
    std::optional<Measurement> best;
    for (int run = 1; run <= runs; ++run) {
        const Measurement m = measure(scenario, folder.path(), image);
        std::printf(
            "  run %d: %d at once %.2f s, CPU %.2f s (%s), peak %ld KiB; alone: slowest %.2f s (CPU %.2f s, "
            "peak %ld KiB), fastest %.2f s; at once / slowest alone = %.3f\n",
            run, scenario.buses, m.together.wallSeconds, m.together.cpuSeconds, cpuShares(m.together).c_str(),
            m.together.peakKiB, m.slowestAlone.wallSeconds, m.slowestAlone.cpuSeconds, m.slowestAlone.peakKiB,
            m.fastestAlone, m.ratio());
        std::fflush(stdout);
        if (!best || m.ratio() < best->ratio()) best = m;
    }
    std::printf("  best of %d: at once / slowest alone = %.3f (target <= %.2f), CPU %s; load average now %s\n\n", runs,
                best->ratio(), scenario.target, cpuShares(best->together).c_str(), loadAverage().c_str());
    return true;
}

std::vector<Scenario> scenarios(const std::string& which) {
    const std::vector<std::string> update{"update", "--all", "--yes"};
    const char* updated = "Firmware program successfully completed";
    std::vector<Scenario> chosen;
    if (which == "update" || which == "all")
        chosen.push_back({"update --all, 4 controllers a bus, 16 KiB at 19200 baud", update, 8, false, true, updated,
                          kControllersPerBus, 1.10});
    if (which == "network" || which == "all")
        chosen.push_back({"the same through ser2net RFC 2217 ports on the loopback, one a bus", update, 8, true, true,
                          updated, kControllersPerBus, 1.10});
    if (which == "scan" || which == "all")
        chosen.push_back(
            {"scan, a converter and 4 controllers a bus", {"scan"}, 32, false, false, "Scan completed.", 1, 1.15});
    return chosen;
}

}  // namespace
}  // namespace trovex

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "all";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const int buses = argc > 3 ? std::atoi(argv[3]) : 0;
    std::vector<trovex::Scenario> chosen = trovex::scenarios(which);
    if (chosen.empty() || runs < 1 || buses < 0) {
        std::fprintf(stderr, "usage: %s [update|network|scan|all] [RUNS] [BUSES]\n", argv[0]);
        return 2;
    }
    if (buses > 0)
        for (trovex::Scenario& scenario : chosen) scenario.buses = buses;
    return trovex::bench::benchmarkMain("many buses", [&] {
        for (const trovex::Scenario& scenario : chosen)
            if (!trovex::measureBestOf(scenario, runs)) return false;
        return true;
    });
}
