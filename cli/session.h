#pragma once

#include "cli/command_line.h"
#include "cli/console_operator.h"
#include "cli/stop_announcement.h"
#include "core/stop_request.h"
#include "link/bus_session.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"
#include "site/step_session.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace trovex::cli {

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

    // What an operation on `bus` works with.
    OperationContext context(BusSession& bus) const { return OperationContext{op, serial, bus, stop}; }

    // What the steps shared with a site's buses work with on this session's one bus.
    site::StepSession steps() const;

    // From now on the first stop says at once what it does. On a terminal it starts a line of its
    // own, since the log's open line stands without its line end.
    void announceStop(std::string_view what) const {
        prepareStopAnnouncement((console.errIsTerminal ? "\ntrovex: " : "trovex: ") + std::string(what));
    }

    // One result for scripts, on standard output, when --json asks for it. A file name need not
    // be UTF-8; what is not goes out as replacement characters.
    void result(const nlohmann::json& object) const {
        if (!invocation.common.json) return;
        console.out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    }
};

}  // namespace trovex::cli
