#pragma once

#include "cli/bus_events.h"
#include "cli/console_operator.h"
#include "cli/line_stream.h"
#include "cli/site_sinks.h"
#include "link/serial_facility.h"

#include <cstddef>
#include <sstream>

namespace trovex::cli {

// The streams of one bus's operator: its log and its notes as whole lines to the bus events, and
// no terminal to ask on.
struct BusOperatorStreams {
    BusOperatorStreams(std::size_t bus, BusEvents& events);

    LineStream log;
    LineStream err;
    std::istringstream in;
};

// The console operator of one bus of a site, on the bus's own thread: its lines go whole to the
// bus events (the questions are the site's, asked before, so every confirmation is Yes), its log
// file lines to the site's log file headed with its port, and each transfer's progress, as
// values, to the bus events too.
class BusOperator : private BusOperatorStreams, public ConsoleOperator {
public:
    BusOperator(std::size_t bus, const std::string& port, BusEvents& events, SiteSinks& sinks, SerialFacility& serial,
                Language language);

    // The transfer the progress from now on belongs to: `serialNo`, `position` of `count` on this bus.
    void transferOf(int serialNo, std::size_t position, std::size_t count);

    void showProgress(const Progress& progress) override;
    void addLogFileLine(std::string_view text) override;

private:
    std::size_t bus_;
    std::string port_;
    BusEvents& events_;
    SiteSinks& sinks_;
    SerialFacility& serial_;
    BusTransfer transfer_;
};

}  // namespace trovex::cli
