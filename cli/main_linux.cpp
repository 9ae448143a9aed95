// trovex: the window's operations from a terminal, for scripts, remote sessions and batches.
#include "cli/command_line.h"
#include "cli/descriptor_output.h"
#include "cli/environment.h"
#include "cli/run_command.h"
#include "link/linux/linux_serial_facility.h"
#include "link/network/routing_serial_facility.h"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char** argv) {
    using namespace trovex;
    // Output whose reader has gone (a pipe after a hang-up) fails and is dropped; the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
    // A stop that comes while output waits must not cost the rest of it.
    cli::DescriptorOutput standardOutput(STDOUT_FILENO);
    cli::DescriptorOutput standardError(STDERR_FILENO);
    const cli::StreamRedirection out(std::cout, standardOutput);
    const cli::StreamRedirection err(std::cerr, standardError);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = cli::parseCommandLine(arguments, std::cout, std::cerr, cli::environmentVariable);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const cli::Invocation& invocation = std::get<cli::Invocation>(parsed);

    std::unique_ptr<LinuxSerialFacility> serial =
        invocation.common.portFolder ? std::make_unique<LinuxSerialFacility>(
                                           *invocation.common.portFolder, [] { return std::vector<PortCandidate>{}; })
                                     : std::make_unique<LinuxSerialFacility>();
    const cli::Console console{std::cin,
                               std::cout,
                               std::cerr,
                               ::isatty(STDIN_FILENO) == 1,
                               ::isatty(STDOUT_FILENO) == 1,
                               ::isatty(STDERR_FILENO) == 1};
    NetworkSerialFacility network;
    RoutingSerialFacility ports(*serial, network);
    return cli::runInvocation(invocation, console, ports);
}
