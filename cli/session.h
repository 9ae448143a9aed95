#pragma once

#include "cli/bus_name.h"
#include "cli/command_line.h"
#include "cli/console_operator.h"
#include "cli/site_sinks.h"
#include "cli/stop_announcement.h"
#include "core/stop_request.h"
#include "link/bus_session.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace trovex::cli {

// A result of one bus of several, naming its port and its label.
inline nlohmann::json withBus(nlohmann::json object, const BusName& bus) {
    object["port"] = bus.port;
    if (bus.label) object["label"] = *bus.label;
    return object;
}

// The program's standard streams and which of them are terminals.
struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inIsTerminal;
    bool outIsTerminal;
    bool errIsTerminal;
};

// What a command works with in one run of the program.
struct Session {
    const Invocation& invocation;
    const Console& console;
    ConsoleOperator& op;
    SerialFacility& serial;
    StopRequest& stop;  // a stop from outside requests it (cli/interrupt.h)
    std::string port;   // the port chosen, for the commands that talk to the bus
    // One bus of several: its name, and the site's shared results. None when the run works one bus.
    const BusName* bus = nullptr;
    SiteSinks* sinks = nullptr;

    // What an operation on `bus` works with.
    OperationContext context(BusSession& bus) const { return OperationContext{op, serial, bus, stop}; }

    // From now on the first stop says at once what it does. On a terminal it starts a line of its
    // own, since the log's open line stands without its line end.
    // A bus of several leaves it to the command, which says it once for the whole site.
    void announceStop(std::string_view what) const {
        if (bus) return;
        prepareStopAnnouncement((console.errIsTerminal ? "\ntrovex: " : "trovex: ") + std::string(what));
    }

    // One result for scripts, on standard output, when --json asks for it. A file name need not
    // be UTF-8; what is not goes out as replacement characters. A bus of several names itself in it.
    void result(const nlohmann::json& object) const {
        if (bus) {
            sinks->result(withBus(object, *bus));
            return;
        }
        if (!invocation.common.json) return;
        console.out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    }
};

}  // namespace trovex::cli
