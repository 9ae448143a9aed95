#pragma once

#include "link/linux/linux_serial_facility.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/sim_process.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trovex::test {

// Lists only the simulated converters of one folder, so a test never probes the machine's own ports.
class SimulatedPortsFacility : public LinuxSerialFacility {
public:
    explicit SimulatedPortsFacility(std::filesystem::path folder)
        : LinuxSerialFacility(std::move(folder), [] { return std::vector<PortCandidate>{}; }) {}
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

// The log view after "Check" on address 5 of that bus, through any port that leads to it.
inline const std::vector<std::string> kSimulatedBusAddress5Lines{
    "Type Ctrl is 0x31", "Version firmware is 2.15", "Serial number  is 1234", "Memory size is 8 kb", "",
    ">> Main entrance",  ">> Главный вход, 1 этаж"};

// trovex-sim serving a bus description (kSimulatedBus unless given) on a link in a fresh
// folder, its trace beside it, with copies of `besideIt` (the images its controllers read); the
// folder goes with it. Its serial facility sees that link as the only port.
class SimulatedBus {
public:
    explicit SimulatedBus(const std::string& description = kSimulatedBus,
                          const std::vector<std::filesystem::path>& besideIt = {}) {
        std::ofstream(folder() / "bus.json") << description;
        for (const std::filesystem::path& file : besideIt) std::filesystem::copy_file(file, folder() / file.filename());
        sim_.emplace(std::vector<std::string>{"--bus", (folder() / "bus.json").string(), "--link", linkPath_, "--trace",
                                              (folder() / "trace.txt").string()});
    }
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    bool waitUntilReady() { return sim_->waitUntilReady(); }
    // The converter vanishes at once, as an unplugged adapter does.
    void unplug() { sim_->kill(); }

    SimulatedPortsFacility& serial() { return serial_; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    const std::string& linkPath() const { return linkPath_; }
    // Every frame the simulator has seen so far, one line each.
    std::string trace() const {
        std::ifstream file(folder() / "trace.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    // Declared first, so the simulator is gone before its folder.
    FreshFolder folder_{"trovex-e2e"};
    std::string linkPath_ = (folder() / "ttySIM0").string();
    std::optional<SimProcess> sim_;
    SimulatedPortsFacility serial_{folder()};
};

}  // namespace trovex::test
