// TROVEX_PORT, as the program reads it from its environment, beside every option that names or
// shapes the buses: the port each run must work on.
#include "cli/environment.h"
#include "tests/cli/site_of_buses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

constexpr const char* kPorts[] = {"COM1", "COM2", "COM3"};

// Three ports behind converters, all of which discovery lists, COM1 first. A run of one bus works
// through the system's facility; a run of several through each bus's own.
class ThreePorts {
public:
    ThreePorts() {
        for (const char* name : kPorts) {
            platform.addPort(name).attach<sim::Converter>();
            buses.emplace(name, std::make_unique<SimulatedBus>(name));
        }
    }

    TrovexRun run(const std::vector<std::string>& arguments) {
        return runTrovex(
            platform, arguments, [this](const std::string& port) -> SerialFacility& { return buses.at(port)->serial; },
            environmentVariable);
    }

    // The ports a command worked on: those a bus of several wrote to, and those one bus talked to
    // controllers on (discovery probes at its own speed).
    std::set<std::string> workedOn() {
        std::set<std::string> ports;
        for (const char* name : kPorts) {
            if (!buses.at(name)->serial.writes().empty()) ports.insert(name);
            for (const WireFrame& frame : platform.port(name).writes())
                if (frame.baud == 19200) ports.insert(name);
        }
        return ports;
    }

    sim::VirtualSerialFacility platform;
    std::map<std::string, std::unique_ptr<SimulatedBus>> buses;
};

// Sets an environment variable while it lives; none is unset.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() { ::unsetenv(name_); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
};

// TROVEX_PORT stands for --port where no option names a port, whatever else is given: a trace,
// a trace file each, a count of jobs. It never adds a port to those named, nor to those
// discovery lists; empty, it is unset.
TEST(PortFromEnvironment, EachRunWorksOnThePortItMust) {
    const test::FreshFolder folder{"trovex-port-from-environment"};
    const std::string traceDir = (folder.path() / "traces").string();
    const std::string traceFile = (folder.path() / "site.trace").string();
    const std::string portsFile = (folder.path() / "site.ports").string();
    std::ofstream(portsFile) << "COM2\n";
    const struct {
        std::optional<std::string> variable;
        std::vector<std::string> arguments;
        std::set<std::string> workedOn;
    } cases[] = {
        {"COM3", {"scan"}, {"COM3"}},
        {"COM3", {"scan", "--trace-dir", traceDir}, {"COM3"}},
        {"COM3", {"ports", "--trace-dir", traceDir}, {"COM3"}},
        {"COM3", {"scan", "--trace", traceFile}, {"COM3"}},
        {"COM3", {"scan", "--jobs", "2"}, {"COM3"}},
        {"COM3", {"scan", "--port", "COM2"}, {"COM2"}},
        {"COM3", {"scan", "--port", "COM2", "--trace-dir", traceDir}, {"COM2"}},
        {"COM3", {"scan", "--ports", portsFile}, {"COM2"}},
        {"COM3", {"scan", "--all-ports"}, {"COM1", "COM2", "COM3"}},
        {"", {"scan"}, {"COM1"}},
        {"", {"scan", "--trace-dir", traceDir}, {"COM1"}},
        {std::nullopt, {"scan", "--trace-dir", traceDir}, {"COM1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.variable) + " " + testing::PrintToString(c.arguments));
        const EnvironmentVariable port(kPortVariable, c.variable);
        ThreePorts ports;

        const TrovexRun run = ports.run(c.arguments);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ports.workedOn(), c.workedOn) << run.err;
    }
}

}  // namespace
}  // namespace trovex::cli
