// trovex-sim: serves a simulated bus on a pseudo-terminal linked to a path of your choice.
#include "core/shell/program_version.h"
#include "link/wire_trace.h"
#include "sim/bus.h"
#include "sim/bus_config.h"
#include "sim/pty_link.h"
#include "sim/pty_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr int kBadUse = 2;
constexpr int kFailed = 1;

constexpr const char* kUsage = "trovex-sim --bus FILE.json --link PATH [--trace FILE]";

constexpr const char* kHelp =
    "Serves a simulated bus of Trovex door controllers on a pseudo-terminal, in real time, for\n"
    "trying trovex-update and trovex without hardware: a K640-Torvo converter, controllers with\n"
    "their bootloader, and Torvo-Net converters with the controllers behind them. It runs until\n"
    "it is interrupted (Ctrl+C or SIGTERM), and removes the link on the way out.\n"
    "\n"
    "Options:\n"
    "  --bus FILE.json  the devices on the bus (/usr/share/trovex/demo-bus.json is one);\n"
    "                   a relative image path in it is taken from the file's folder\n"
    "  --link PATH      the symbolic link to the pseudo-terminal, for the tool to open as its port\n"
    "  --trace FILE     write each frame on the line to FILE instead of standard output\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and the licence, and exit\n";

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

struct Options {
    std::string busFile;
    std::string linkPath;
    std::optional<std::string> traceFile;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 == argc) return std::nullopt;
        const std::string value = argv[++i];
        if (name == "--bus")
            options.busFile = value;
        else if (name == "--link")
            options.linkPath = value;
        else if (name == "--trace")
            options.traceFile = value;
        else
            return std::nullopt;
    }
    if (options.busFile.empty() || options.linkPath.empty()) return std::nullopt;
    return options;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// SIGINT and SIGTERM only stop the server, and only while it waits, so the symlink is
// always removed on the way out.
sigset_t blockStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

int run(const Options& options) {
    const std::optional<std::string> description = readFile(options.busFile);
    if (!description) {
        std::fprintf(stderr, "trovex-sim: cannot read %s: %s\n", options.busFile.c_str(), std::strerror(errno));
        return kBadUse;
    }
    trovex::sim::Bus bus;
    try {
        trovex::sim::loadBus(bus, *description, std::filesystem::path(options.busFile).parent_path());
    } catch (const trovex::sim::BusConfigError& error) {
        std::fprintf(stderr, "trovex-sim: %s: %s\n", options.busFile.c_str(), error.what());
        return kBadUse;
    }

    std::unique_ptr<std::FILE, FileCloser> traceFile;
    if (options.traceFile) {
        traceFile.reset(std::fopen(options.traceFile->c_str(), "w"));
        if (!traceFile) {
            std::fprintf(stderr, "trovex-sim: cannot write %s: %s\n", options.traceFile->c_str(), std::strerror(errno));
            return kBadUse;
        }
    }
    std::FILE* trace = traceFile ? traceFile.get() : stdout;
    bus.setObserver([trace](const trovex::WireFrame& frame) {
        std::fprintf(trace, "%s\n", trovex::traceLine(frame).c_str());
        std::fflush(trace);
    });

    const sigset_t waitMask = blockStopSignals();
    try {
        trovex::sim::PtyLink link(options.linkPath);
        std::printf("serving %s -> %s\nready\n", link.linkPath().c_str(), link.slavePath().c_str());
        std::fflush(stdout);
        trovex::sim::servePty(bus, link.master(), stopRequested, waitMask);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "trovex-sim: %s\n", error.what());
        return kFailed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::printf("Usage: %s\n%s", kUsage, kHelp);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("%s\n", trovex::versionText("trovex-sim").c_str());
        return 0;
    }
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s\n", kUsage);
        return kBadUse;
    }
    return run(*options);
}
