// `trovex scan --bootloaders` as a technician runs it, against `--thorough` (the full waits at
// every address) in the same run: the built trovex against trovex-sim on a pseudo-terminal, an
// empty bus over 1-255 and the demo bus, and the demo bus through ser2net's RFC 2217 port on the
// loopback. What counts is the wall time of the whole command, and that both find the same
// bootloaders.
// Usage: trovex_bootloader_sweep_bench [short|thorough|both] [RUNS]   (both: by default; RUNS: 1)
#include "bench/benchmark_main.h"
#include "bench/timed_program.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/sim_process.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovex {
namespace {

using namespace std::chrono_literals;

constexpr auto kCommandLimit = std::chrono::seconds(900);
constexpr double kTargetSeconds = 30;

constexpr const char* kEmptyBus = R"({"converter": {"serial": 1207, "mode": 0}, "controllers": []})";

struct Bus {
    const char* name;
    std::string description;  // a bus file's text; empty for the demo bus's own file
    bool network;
    // The bootloaders to find, as "serial@address" (the address the seek found it at).
    std::vector<std::string> bootloaders;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The bus served fresh for one run: trovex-sim on a pseudo-terminal, ser2net in front when asked.
class ServedBus {
public:
    ServedBus(const std::filesystem::path& folder, const Bus& bus) {
        std::filesystem::path busFile = TROVEX_DEMO_BUS;  // beside the demo image it names
        if (!bus.description.empty()) {
            busFile = folder / "bus.json";
            std::ofstream(busFile) << bus.description;
        }
        port_ = (folder / "ttySIM").string();
        sim_ = std::make_unique<test::SimProcess>(std::vector<std::string>{"--bus", busFile.string(), "--link", port_,
                                                                           "--trace", (folder / "trace.txt").string()});
        if (!sim_->waitUntilReady(30s)) throw std::runtime_error("trovex-sim is not ready: " + sim_->err());
        if (bus.network) {
            ser2net_ = std::make_unique<test::Ser2netServer>(folder, port_);
            if (!ser2net_->waitUntilListening(30s))
                throw std::runtime_error("ser2net does not listen: " + ser2net_->output());
            port_ = ser2net_->rfc2217Url();
        }
    }

    const std::string& port() const { return port_; }

private:
    std::unique_ptr<test::SimProcess> sim_;
    std::unique_ptr<test::Ser2netServer> ser2net_;  // after the sim: gone before it
    std::string port_;
};

// The bootloaders a `scan --json` run reported with the address they answered at, and whether it completed.
struct Found {
    std::vector<std::string> bootloaders;
    bool completed = false;
};

Found foundIn(const std::string& out) {
    Found found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json result = nlohmann::json::parse(line, nullptr, false);
        if (result.is_discarded()) continue;
        if (!result.contains("controller")) {
            found.completed = result.value("ok", false);
            continue;
        }
        const nlohmann::json& controller = result["controller"];
        if (controller.value("loader", false) && controller.contains("loader_address"))
            found.bootloaders.push_back(std::to_string(controller["serial"].get<int>()) + "@" +
                                        std::to_string(controller["loader_address"].get<int>()));
    }
    return found;
}

// One run of the seek on a fresh bus; its cost, once it found what it should.
bench::ProgramCost runSeek(const std::filesystem::path& folder, const Bus& bus, bool thorough) {
    const std::filesystem::path place = folder / "bus";
    std::filesystem::remove_all(place);
    std::filesystem::create_directories(place);
    const ServedBus served(place, bus);
    std::vector<std::string> arguments{"scan", "--bootloaders", "--json", "--port", served.port()};
    if (thorough) arguments.push_back("--thorough");
    const std::filesystem::path out = folder / "out.txt";
    const bench::ProgramCost cost = bench::runTimed(TROVEX_EXE, arguments, out, folder / "err.txt", kCommandLimit);
    const Found found = foundIn(fileText(out));
    if (cost.status != 0 || !found.completed || found.bootloaders != bus.bootloaders)
        throw std::runtime_error(std::string(bus.name) + (thorough ? " --thorough" : "") + ": trovex ended with " +
                                 std::to_string(cost.status) + ":\n" + fileText(out) + fileText(folder / "err.txt"));
    return cost;
}

std::string loadAverage() {
    const std::string text = fileText("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

// The best wall time of `runs`.
double bestOf(const std::filesystem::path& folder, const Bus& bus, bool thorough, int runs) {
    std::optional<double> best;
    for (int run = 1; run <= runs; ++run) {
        const bench::ProgramCost cost = runSeek(folder, bus, thorough);
        std::printf("  %-10s run %d: %.2f s, CPU %.2f s, peak %ld KiB\n", thorough ? "--thorough" : "short", run,
                    cost.wallSeconds, cost.cpuSeconds, cost.peakKiB);
        std::fflush(stdout);
        best = std::min(best.value_or(cost.wallSeconds), cost.wallSeconds);
    }
    return *best;
}

}  // namespace
}  // namespace trovex

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "both";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 1;
    const bool shortListen = which == "short" || which == "both";
    const bool thorough = which == "thorough" || which == "both";
    if (!(shortListen || thorough) || runs < 1) {
        std::fprintf(stderr, "usage: %s [short|thorough|both] [RUNS]\n", argv[0]);
        return 2;
    }
    const std::vector<trovex::Bus> buses{
        {"an empty bus, 1-255", trovex::kEmptyBus, false, {}},
        {"the demo bus", "", false, {"777@9"}},
        {"the demo bus through ser2net (RFC 2217 on 127.0.0.1)", "", true, {"777@9"}},
    };
    return trovex::bench::benchmarkMain("bootloader sweep", [&] {
        const trovex::test::FreshFolder folder("trovex-bench");
        for (const trovex::Bus& bus : buses) {
            std::printf("scan --bootloaders on %s (load average %s):\n", bus.name, trovex::loadAverage().c_str());
            std::fflush(stdout);
            const std::optional<double> quick =
                shortListen ? std::optional(trovex::bestOf(folder.path(), bus, false, runs)) : std::nullopt;
            const std::optional<double> full =
                thorough ? std::optional(trovex::bestOf(folder.path(), bus, true, runs)) : std::nullopt;
            if (quick) std::printf("  best: %.2f s (target <= %.0f s)\n", *quick, trovex::kTargetSeconds);
            if (full) std::printf("  best --thorough: %.2f s\n", *full);
            if (quick && full) std::printf("  --thorough / short = %.1f\n", *full / *quick);
            std::printf("\n");
            std::fflush(stdout);
        }
        return true;
    });
}
