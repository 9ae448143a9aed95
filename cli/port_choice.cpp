/*
 * Settles the port before a command talks to a bus. A port already in the options wins and is
 * returned unchecked, without discovery; a note is made of it only when it came from the
 * environment.
 */
#include "cli/port_choice.h"

#include "cli/quiet_operator.h"
#include "operation/converter_discovery.h"

namespace trovex::cli {

std::optional<std::string> choosePort(const Session& session) {
    const CommonOptions& common = session.invocation.common;
    if (common.port) {
        if (common.portFromEnvironment) session.op.note("port " + *common.port + ", from " + kPortVariable);
        return *common.port;
    }
    // Discovery's own lines are not the command's.
    QuietOperator quiet(session.op);
    const std::vector<std::string> ports = discoverConverters(quiet, session.serial);
    if (ports.empty()) {
        session.op.note(session.op.text(TextId::noConverters) + " Name the port with --port.");
        return std::nullopt;
    }
    // Noted on session.op itself, as lines given to the quiet operator are never shown.
    session.op.note("port " + ports.front() + ", the first converter discovery lists");
    return ports.front();
}

}  // namespace trovex::cli
