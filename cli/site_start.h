#pragma once

#include "core/exit_status.h"
#include "cli/session.h"
#include "site/site.h"

#include <memory>
#include <variant>

namespace trovex::cli {

// What a many-bus command is given besides its session: the facility of each bus, where the
// buses' lines go (the live view, or the lines headed with their bus) and the shared files.
struct SiteSetup {
    site::FacilityOfBus facilityOf;
    site::BusEvents& events;
    site::SiteSinks& sinks;
};

// The site the command works: its buses (see siteBuses), each with its trace file in --trace-dir
// when one is asked for. The exit status instead, after a line saying why: kBadUsage when a trace
// file cannot be written.
std::variant<std::unique_ptr<site::Site>, ExitStatus> startSite(const Session& session, const SiteSetup& setup);

// The file in --trace-dir that traces `port`: "bus_" and its name with what a file name cannot
// hold as "_". The head keeps Windows from taking "COM1.trace" for the port COM1 itself.
std::string traceFileName(const std::string& port);

}  // namespace trovex::cli
