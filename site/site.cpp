/*
 * Sets up the serial access of every bus once, then runs a given piece of work on each of them.
 * The constructor wraps a bus's facility in the tracing layers asked for, and eachBus gives each
 * run its own operator and session over the result, both living only as long as that run. Results
 * and trace lines are handed on with their bus, so that those of several buses can be told apart.
 */
#include "site/site.h"

namespace trovex::site {

Site::Site(std::vector<BusName> buses, const FacilityOfBus& facilityOf, BusEvents& events, SiteSinks& sinks,
           const StopRequest& stop, SiteSettings settings, std::vector<std::unique_ptr<std::ostream>> traceFiles)
    : buses_(std::move(buses)),
      events_(events),
      sinks_(sinks),
      stop_(stop),
      settings_(std::move(settings)),
      serials_(buses_.size()) {
    // `buses` has been moved from by now, so only `buses_` may be read here.
    for (std::size_t i = 0; i < buses_.size(); ++i) {
        BusSerial& bus = serials_[i];
        SerialFacility& inner = facilityOf(buses_[i].port);
        bus.serial = &inner;
        // The shared trace and the bus's own file each hear every frame.
        if (sinks.hasTrace()) {
            bus.sharedTrace = std::make_unique<LineStream>(
                [&sinks, port = buses_[i].port](std::string_view line) { sinks.traceLine(port, line); });
            bus.traced.push_back(std::make_unique<TracingSerialFacility>(*bus.serial, *bus.sharedTrace));
            bus.serial = bus.traced.back().get();
        }
        // Files go to buses by position; a bus past the end of the list has none.
        if (i < traceFiles.size()) {
            bus.traceFile = std::move(traceFiles[i]);
            // This wraps `bus.serial` as it stands, which is the shared trace's layer when there
            // is one. Wrapping `inner` instead would drop the shared trace.
            bus.traced.push_back(std::make_unique<TracingSerialFacility>(*bus.serial, *bus.traceFile));
            bus.serial = bus.traced.back().get();
        }
    }
}

std::vector<BusEnd> Site::eachBus(const std::function<BusEnd(const BusWork&)>& work) {
    return runOnEachBus(buses_, settings_.jobs, stop_, events_, [&](std::size_t index) {
        const BusName& name = buses_[index];
        SerialFacility& serial = *serials_[index].serial;
        BusOperator op(index, name.port, events_, sinks_, serial, settings_.language);
        const StepSession session{
            .op = op,
            .serial = serial,
            .stop = stop_,
            .stoppedBy = settings_.stoppedBy,
            .result = [this, &name](const nlohmann::json& object) { sinks_.result(withBus(object, name)); },
            .stopComesIn = {},  // the front end says it once for the whole site
        };
        BusEnd end = work({index, name, op, session});
        op.finishLog();
        return end;
    });
}

std::optional<BootloaderSeek> Site::bootloaderSeek(std::size_t bus) const {
    const std::optional<NetAdrRange>& range = settings_.bootloaderSeek;
    if (!range) return std::nullopt;
    // The callback captures the events object through this reference and not `this`, so the seek
    // may outlive the Site, but not the events object.
    BusEvents& events = events_;
    return BootloaderSeek{
        .range = *range,
        .waits = settings_.bootloaderSeekWaits,
        .progress =
            [&events, bus](std::size_t asked, std::size_t total) {
                events.busStatus(bus, {BusStatus::Phase::SeekingBootloaders, asked, total});
            },
    };
}

}  // namespace trovex::site
