// What the live board writes for a scan of many buses on a small terminal: trovex-sim serves every
// bus on a pseudo-terminal of its own, and the built trovex scans them all at once with its
// standard output and error on a pseudo-terminal of 24 rows and 80 columns, as a technician's
// window. What counts is what reaches that terminal: its bytes, and the rows its screen pushed
// into the scrollback (the blocks of the buses' lines, and any live line that was not redrawn in place).
// Usage: trovex_board_output_bench [BUSES] [ROWS]   (100 buses on 24 rows by default)
#include "bench/benchmark_main.h"
#include "tests/support/child_process.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/sim_process.h"
#include "tests/support/virtual_terminal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovex {
namespace {

using namespace std::chrono_literals;

constexpr unsigned short kColumns = 80;

// A converter and two controllers at 19200 baud, serial numbers of their own on every bus.
std::string siteBus(int bus) {
    std::string json = R"({"converter": {"serial": )" + std::to_string(1300 + bus) + R"(, "mode": 0}, "controllers": [)";
    for (int i = 1; i <= 2; ++i)
        json += std::string(i > 1 ? ", " : "") + R"({"serial": )" + std::to_string(100 * (bus + 1) + i) +
                R"(, "address": )" + std::to_string(i) +
                R"(, "type": 49, "firmware_major": 2, "firmware_minor": 15, "info_lines": ["Door"]})";
    return json + "]}";
}

bool measure(int buses, unsigned short rows) {
    const test::FreshFolder folder("trovex-board-bench");
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    std::vector<std::string> arguments{"scan"};
    for (int bus = 0; bus < buses; ++bus) {
        const std::filesystem::path place = folder.path() / ("bus" + std::to_string(bus));
        std::filesystem::create_directories(place);
        std::ofstream(place / "bus.json") << siteBus(bus);
        const std::string link = (place / "ttySIM").string();
        sims.push_back(std::make_unique<test::SimProcess>(
            std::vector<std::string>{"--bus", (place / "bus.json").string(), "--link", link, "--trace", "/dev/null"}));
        arguments.insert(arguments.end(), {"--port", link});
    }
    for (const auto& sim : sims)
        if (!sim->waitUntilReady(30s)) throw std::runtime_error("trovex-sim is not ready: " + sim->err());

    test::PseudoTerminal terminal;
    if (!terminal.valid() || !terminal.resize(rows, kColumns)) throw std::runtime_error("no pseudo-terminal");
    const auto start = std::chrono::steady_clock::now();
    test::ChildProcess program(TROVEX_EXE, arguments, {-1, terminal.terminal(), terminal.terminal()});
    terminal.leaveToProgram();
    if (!terminal.readToEnd(600s)) throw std::runtime_error("trovex did not end:\n" + terminal.shown());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int status = program.reap();
    const std::string total = std::to_string(buses) + " buses: " + std::to_string(buses) + " done";
    if (status != 0 || terminal.shown().find(total) == std::string::npos)
        throw std::runtime_error("trovex ended with " + std::to_string(status) + " without \"" + total + "\"");

    test::VirtualTerminal screen(rows);
    if (!screen.print(terminal.shown()))
        throw std::runtime_error("an unknown control sequence at " + std::to_string(*screen.unknownSequenceAt()));
    std::printf("%d buses on %u rows of %u columns: %zu bytes in %.1f s, %zu rows into the scrollback\n", buses,
                rows, kColumns, terminal.shown().size(), seconds, screen.scrollback().size());
    return true;
}

}  // namespace
}  // namespace trovex

int main(int argc, char** argv) {
    const int buses = argc > 1 ? std::atoi(argv[1]) : 100;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 24;
    if (buses < 2 || rows < 2 || rows > 500) {
        std::fprintf(stderr, "usage: %s [BUSES] [ROWS]\n", argv[0]);
        return 2;
    }
    return trovex::bench::benchmarkMain(
        "board output", [&] { return trovex::measure(buses, static_cast<unsigned short>(rows)); });
}
