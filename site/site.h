#pragma once

#include "core/catalogue/catalogue.h"
#include "core/controller_numbers.h"
#include "core/stop_request.h"
#include "link/serial_facility.h"
#include "link/tracing_serial.h"
#include "scan/bootloader_seek.h"
#include "site/bus_events.h"
#include "site/bus_operator.h"
#include "site/bus_threads.h"
#include "site/line_stream.h"
#include "site/site_sinks.h"
#include "site/step_session.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trovex::site {

// The serial facility a bus works through, by its port: the platform's for every bus, or in
// tests one virtual facility each, so that each bus keeps its own time.
using FacilityOfBus = std::function<SerialFacility&(const std::string& port)>;

// What every bus of a site works with, as the front end was asked for it.
struct SiteSettings {
    std::optional<int> jobs;  // at most this many buses at once; none: all
    Language language = Language::English;
    std::optional<NetAdrRange> bootloaderSeek;  // what --bootloaders asks of each bus's scan
    DirectScanWaits bootloaderSeekWaits = DirectScanWaits::ShortFirst;
    // What asked for a stop, as a note names it ("Ctrl+C"), read once the stop has come.
    std::function<std::string()> stoppedBy;
};

// What one bus works with in a phase, on its own thread: its name, its operator and its session.
struct BusWork {
    std::size_t index;
    const BusName& name;
    BusOperator& op;
    const StepSession& session;
};

// The buses of a site and what they share. Each bus keeps its serial facility for the whole run
// (traced into the sinks' shared trace, each line headed with its port, and into a file of its
// own when one is given) and gets a fresh operator and session each phase.
class Site {
public:
    // `traceFiles`: one per bus, or none.
    Site(std::vector<BusName> buses, const FacilityOfBus& facilityOf, BusEvents& events, SiteSinks& sinks,
         const StopRequest& stop, SiteSettings settings, std::vector<std::unique_ptr<std::ostream>> traceFiles);
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    const std::vector<BusName>& buses() const { return buses_; }
    BusEvents& events() const { return events_; }
    const StopRequest& stop() const { return stop_; }
    const SiteSettings& settings() const { return settings_; }

    // One phase: `work` for every bus, on threads of their own (see runOnEachBus).
    std::vector<BusEnd> eachBus(const std::function<BusEnd(const BusWork&)>& work);
    // What --bootloaders asks of the bus's scan, its progress told to the events as the bus's status.
    std::optional<BootloaderSeek> bootloaderSeek(std::size_t bus) const;
    // A result of bus `bus` given on the front end's thread.
    void result(std::size_t bus, const nlohmann::json& object) { sinks_.result(withBus(object, buses_.at(bus))); }

private:
    // The serial facility of one bus, traced as the front end asks.
    struct BusSerial {
        std::unique_ptr<std::ostream> traceFile;
        std::unique_ptr<LineStream> sharedTrace;
        std::vector<std::unique_ptr<TracingSerialFacility>> traced;
        SerialFacility* serial = nullptr;
    };

    std::vector<BusName> buses_;
    BusEvents& events_;
    SiteSinks& sinks_;
    const StopRequest& stop_;
    SiteSettings settings_;
    std::vector<BusSerial> serials_;
};

}  // namespace trovex::site
