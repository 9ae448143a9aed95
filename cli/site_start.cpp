/*
 * Builds the Site that the many-bus commands work on. startSite gets the buses first, as the trace
 * files are named after them, then opens one file per bus when a trace folder is given, in the
 * order of the buses. Both lists go with the settings to the new Site. Either step can end the
 * command with an exit status before a Site exists.
 */
#include "cli/site_start.h"

#include "cli/interrupt.h"
#include "cli/site_buses.h"
#include "core/utf8_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace trovex::cli {
namespace {

// One trace file per bus in `folder`, or the line saying which could not be written.
std::variant<std::vector<std::unique_ptr<std::ostream>>, std::string> traceFiles(const std::filesystem::path& folder,
                                                                                 const std::vector<site::BusName>& buses) {
    // The error is not looked at here: a folder that could not be made shows when the first file
    // in it fails to open.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::unique_ptr<std::ostream>> files;
    std::vector<std::string> names;
    for (const site::BusName& bus : buses) {
        // Two ports whose names differ only where "_" stands get a number.
        std::string name = traceFileName(bus.port);
        // Numbered names are checked too. "a/b" and "a_b" both give bus_a_b.trace, so the second
        // becomes bus_a_b-2.trace, or bus_a_b-3.trace if that is taken.
        for (int number = 2; std::find(names.begin(), names.end(), name) != names.end(); ++number)
            name = traceFileName(bus.port + "-" + std::to_string(number));
        names.push_back(name);
        const std::filesystem::path path = folder / pathFromUtf8(name);
        auto file = std::make_unique<std::ofstream>(path);
        if (!*file) return "--trace-dir: cannot write " + path.string();
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace

std::string traceFileName(const std::string& port) {
    std::string name = "bus_";
    for (const char c : port) {
        // The cast is needed because std::isalnum is undefined for a negative char, as bytes of
        // UTF-8 text can be. A run of other characters becomes one "_", and none is added after
        // the head's own: "/dev/ttyUSB0" gives bus_dev_ttyUSB0.trace.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
        if (plain)
            name += c;
        else if (name.back() != '_')
            name += '_';
    }
    return name + ".trace";
}

std::variant<std::unique_ptr<site::Site>, ExitStatus> startSite(const Session& session, const SiteSetup& setup) {
    auto buses = siteBuses(session);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&buses)) return *status;
    // A reference into buses: traceFiles must read the names before they are moved into the Site
    // below.
    std::vector<site::BusName>& named = std::get<std::vector<site::BusName>>(buses);
    std::vector<std::unique_ptr<std::ostream>> files;
    if (const auto& folder = session.invocation.common.traceDir) {
        auto opened = traceFiles(*folder, named);
        if (const std::string* why = std::get_if<std::string>(&opened)) {
            session.op.note(*why);
            return kBadUsage;
        }
        files = std::get<std::vector<std::unique_ptr<std::ostream>>>(std::move(opened));
    }
    const CommonOptions& common = session.invocation.common;
    site::SiteSettings settings{
        .jobs = common.jobs,
        .language = common.language,
        .bootloaderSeek = session.invocation.bootloaderSeek,
        .bootloaderSeekWaits = session.invocation.bootloaderSeekWaits,
        .stoppedBy = [] { return std::string(interruptName()); },
    };
    return std::make_unique<site::Site>(std::move(named), setup.facilityOf, setup.events, setup.sinks, session.stop,
                                        std::move(settings), std::move(files));
}

}  // namespace trovex::cli
