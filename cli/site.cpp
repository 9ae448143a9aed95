/*
 * Sets up a serial facility for each bus once, then runs phases of work over the buses. The
 * constructor wraps each facility in the tracing asked for; eachBus then gives the work a new
 * operator and session on top of that same facility, so traces run on from phase to phase.
 */
#include "cli/site.h"

namespace trovex::cli {

Site::Site(const Session& session, std::vector<BusName> buses, const FacilityOfBus& facilityOf, BusEvents& events,
           SiteSinks& sinks, std::vector<std::unique_ptr<std::ostream>> traceFiles)
    : session_(session), buses_(std::move(buses)), events_(events), sinks_(sinks), serials_(buses_.size()) {
    for (std::size_t i = 0; i < buses_.size(); ++i) {
        BusSerial& bus = serials_[i];
        SerialFacility& inner = facilityOf(buses_[i].port);
        bus.serial = &inner;
        // The shared trace and the bus's own file each hear every frame.
        if (sinks.hasTrace()) {
            bus.sharedTrace = std::make_unique<LineStream>(
                [&sinks, port = buses_[i].port](std::string_view line) { sinks.traceLine(port, line); });
            // Each wrapper goes around the one before and becomes the facility in use. With both
            // traces, a call passes the bus's own file wrapper, then the shared one, then the
            // inner facility.
            bus.traced.push_back(std::make_unique<TracingSerialFacility>(*bus.serial, *bus.sharedTrace));
            bus.serial = bus.traced.back().get();
        }
        if (i < traceFiles.size()) {
            bus.traceFile = std::move(traceFiles[i]);
            bus.traced.push_back(std::make_unique<TracingSerialFacility>(*bus.serial, *bus.traceFile));
            bus.serial = bus.traced.back().get();
        }
    }
}

std::vector<BusEnd> Site::eachBus(const std::function<BusEnd(const BusWork&)>& work) {
    const Invocation& invocation = session_.invocation;
    return runOnEachBus(buses_, invocation.common.jobs, session_.stop, events_, [&](std::size_t index) {
        const BusName& name = buses_[index];
        SerialFacility& serial = *serials_[index].serial;
        // The operator and the session live only for this call, so the work must not keep
        // references to them past its return.
        BusOperator op(index, name.port, events_, sinks_, serial, invocation.common.language);
        const Session bus{invocation, session_.console, op, serial, session_.stop, name.port, &name, &sinks_};
        BusEnd end = work({index, name, op, bus});
        op.finishLog();
        return end;
    });
}

std::optional<BootloaderSeek> Site::bootloaderSeek(std::size_t bus) const {
    const std::optional<NetAdrRange>& range = session_.invocation.bootloaderSeek;
    if (!range) return std::nullopt;
    // Captured through a local reference so that the callback holds the events and not this Site.
    BusEvents& events = events_;
    return BootloaderSeek{
        .range = *range,
        .waits = session_.invocation.bootloaderSeekWaits,
        .progress =
            [&events, bus](std::size_t asked, std::size_t total) {
                events.busStatus(bus, {BusStatus::Phase::SeekingBootloaders, asked, total});
            },
    };
}

}  // namespace trovex::cli
