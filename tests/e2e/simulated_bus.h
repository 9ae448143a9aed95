#pragma once

#include "link/linux/linux_serial_facility.h"
#include "link/linux/port_candidates.h"
#include "tests/support/sim_process.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace trovex::test {

// Lists only the simulated converters of one folder, so a test never probes the machine's own ports.
class SimulatedPortsFacility : public LinuxSerialFacility {
public:
    explicit SimulatedPortsFacility(std::filesystem::path folder)
        : LinuxSerialFacility(folder), folder_(std::move(folder)) {}
    std::vector<PortCandidate> portCandidates() override { return ptyLinkCandidates(folder_); }

private:
    std::filesystem::path folder_;
};

// Converter 1207 in mode "Normal"; controller 1234 at address 5 with two information lines, one
// of them Cyrillic; controller 4321 at address 7 in Wiegand mode; controller 777 at address 9
// in its bootloader.
inline constexpr const char* kSimulatedBus = R"({
  "converter": {"serial": 1207, "mode": 0, "latency_ms": 0},
  "controllers": [
    {"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15,
     "info_lines": ["Main entrance", "Главный вход, 1 этаж"], "memory_kb": 8, "mode": 0, "latency_ms": 0},
    {"serial": 4321, "address": 7, "type": 50, "firmware_major": 3, "firmware_minor": 2,
     "info_lines": ["Parking gate"], "memory_kb": 4, "mode": 17, "latency_ms": 0},
    {"serial": 777, "address": 9, "type": 49, "firmware_major": 1, "firmware_minor": 4,
     "memory_kb": 8, "mode": 0, "bootloader": true, "latency_ms": 0}
  ]
})";

// trovex-sim serving kSimulatedBus on a link in a fresh folder, its trace beside it; the
// folder goes with it. Its serial facility sees that link as the only port.
class SimulatedBus {
public:
    SimulatedBus() {
        std::ofstream(folder_ / "bus.json") << kSimulatedBus;
        sim_.emplace(std::vector<std::string>{"--bus", (folder_ / "bus.json").string(), "--link", linkPath_, "--trace",
                                              (folder_ / "trace.txt").string()});
    }
    ~SimulatedBus() {
        sim_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    bool waitUntilReady() { return sim_->waitUntilReady(); }
    // The converter vanishes at once, as an unplugged adapter does.
    void unplug() { sim_->kill(); }

    SimulatedPortsFacility& serial() { return serial_; }
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& linkPath() const { return linkPath_; }
    // Every frame the simulator has seen so far, one line each.
    std::string trace() const {
        std::ifstream file(folder_ / "trace.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    static std::filesystem::path freshFolder() {
        char name[] = "/tmp/trovex-e2e-XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        return name;
    }

    std::filesystem::path folder_ = freshFolder();
    std::string linkPath_ = (folder_ / "ttyTrovexSim").string();
    std::optional<SimProcess> sim_;
    SimulatedPortsFacility serial_{folder_};
};

}  // namespace trovex::test
