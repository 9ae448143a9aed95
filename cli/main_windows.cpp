// trovex.exe: the window's operations from a Windows console, for scripts, remote sessions and batches.
#include "cli/command_line.h"
#include "cli/environment.h"
#include "core/exit_status.h"
#include "cli/run_command.h"
#include "cli/virtual_terminal_windows.h"
#include "core/windows/wide_text.h"
#include "link/network/routing_serial_facility.h"
#include "link/windows/windows_serial_facility.h"

// clang-format off
#include <windows.h>
#include <io.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

namespace {

// The arguments as the system keeps them, in UTF-16, in the program's UTF-8; without the program's name.
std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) utf8.push_back(trovex::utf8FromWide(arguments[i]));
    LocalFree(arguments);
    return utf8;
}

bool isTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

}  // namespace

int main() {
    using namespace trovex;
    // The texts are UTF-8, so Russian shows in cmd.exe and PowerShell alike.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);

    const auto parsed = cli::parseCommandLine(commandLineArguments(), std::cout, std::cerr, cli::environmentVariable);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const cli::Invocation& invocation = std::get<cli::Invocation>(parsed);
    if (invocation.common.portFolder) {
        std::cerr << "trovex: --port-folder offers Linux's pseudo-terminals; on Windows name the port with --port\n";
        return kBadUsage;
    }

    WindowsSerialFacility serial;
    NetworkSerialFacility network;
    RoutingSerialFacility ports(serial, network);
    // The bar and the live board redraw with escape sequences: where the console cannot draw
    // them, the lines come plain, as off a terminal.
    const cli::VirtualTerminalOutput out(GetStdHandle(STD_OUTPUT_HANDLE));
    const cli::VirtualTerminalOutput err(GetStdHandle(STD_ERROR_HANDLE));
    const cli::Console console{
        std::cin, std::cout, std::cerr, isTerminal(stdin), out.drawsSequences(), err.drawsSequences()};
    return cli::runInvocation(invocation, console, ports);
}
