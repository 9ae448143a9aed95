#pragma once

#include "cli/bus_events.h"
#include "cli/bus_operator.h"
#include "cli/bus_threads.h"
#include "cli/line_stream.h"
#include "cli/session.h"
#include "cli/site_sinks.h"
#include "link/tracing_serial.h"
#include "scan/bootloader_seek.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trovex::cli {

// The serial facility a bus works through, by its port: the platform's for every bus, or in
// tests one virtual facility each, so that each bus keeps its own time.
using FacilityOfBus = std::function<SerialFacility&(const std::string& port)>;

// What one bus works with in a phase, on its own thread: its name, its operator and its session.
struct BusWork {
    std::size_t index;
    const BusName& name;
    BusOperator& op;
    const Session& session;
};

// The buses of a many-bus command and what they share. Each bus keeps its serial facility for
// the whole run (traced with --trace into the shared trace, each line headed with its port, or
// with --trace-dir into a file of its own) and gets a fresh operator and session each phase.
class Site {
public:
    // `traceFiles`: one per bus with --trace-dir, else empty.
    Site(const Session& session, std::vector<BusName> buses, const FacilityOfBus& facilityOf, BusEvents& events,
         SiteSinks& sinks, std::vector<std::unique_ptr<std::ostream>> traceFiles);
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    // The command's own session, on the command's thread: its operator asks the site's question.
    const Session& session() const { return session_; }
    const std::vector<BusName>& buses() const { return buses_; }
    BusEvents& events() const { return events_; }

    // One phase: `work` for every bus, on threads of their own (see runOnEachBus).
    std::vector<BusEnd> eachBus(const std::function<BusEnd(const BusWork&)>& work);
    // What --bootloaders asks of the bus's scan, its progress told to the events as the bus's status.
    std::optional<BootloaderSeek> bootloaderSeek(std::size_t bus) const;
    // A result of bus `bus` given on the command's thread.
    void result(std::size_t bus, const nlohmann::json& object) { sinks_.result(withBus(object, buses_.at(bus))); }

private:
    // The serial facility of one bus, traced as the command line asks.
    struct BusSerial {
        std::unique_ptr<std::ostream> traceFile;
        std::unique_ptr<LineStream> sharedTrace;
        std::vector<std::unique_ptr<TracingSerialFacility>> traced;
        SerialFacility* serial = nullptr;
    };

    const Session& session_;
    std::vector<BusName> buses_;
    BusEvents& events_;
    SiteSinks& sinks_;
    std::vector<BusSerial> serials_;
};

}  // namespace trovex::cli
