// trovex-sim: serves a simulated bus on a pseudo-terminal linked to a path of your choice.
#include "core/shell/completion_script.h"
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
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Exit status for a bad command line, a bus file that cannot be read or loaded, or a trace file
// that cannot be opened.
constexpr int kBadUse = 2;
// Exit status when making the link or serving the bus throws.
constexpr int kFailed = 1;

// The --trace that asks for the frames on standard output.
constexpr std::string_view kStandardOutput = "-";

constexpr const char* kDescription =
    "Serves a simulated bus of Trovex door controllers on a pseudo-terminal, in real time, for\n"
    "trying trovex-update and trovex without hardware: a K640-Torvo converter, controllers with\n"
    "their bootloader, and Torvo-Net converters with the controllers behind them. It runs until\n"
    "it is interrupted (Ctrl+C or SIGTERM), and removes the link on the way out.";

// The signal handler writes this and the serving loop reads it; volatile sig_atomic_t is a type
// the language lets a handler write.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// traceFile stays empty without --trace, which run() tells apart from a file name and from "-".
struct Options {
    std::string busFile;
    std::string linkPath;
    std::optional<std::string> traceFile;
};

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// unique_ptr calls this only for a pointer that is not null, so fclose needs no check here.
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
    // The mask from before the block is kept as the wait mask. Taking both signals out of it lets
    // them through during the wait even if the process was started with them blocked.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

// The bus file and the trace file are dealt with before the link is made, so a mistake in either
// leaves the file system's link path untouched.
int run(const Options& options) {
    const std::optional<std::string> description = readFile(options.busFile);
    if (!description) {
        std::fprintf(stderr, "trovex-sim: cannot read %s: %s\n", options.busFile.c_str(), std::strerror(errno));
        return kBadUse;
    }
    trovex::sim::Bus bus;
    try {
        // The file's folder goes along as the base for relative paths in the description.
        trovex::sim::loadBus(bus, *description, std::filesystem::path(options.busFile).parent_path());
    } catch (const trovex::sim::BusConfigError& error) {
        std::fprintf(stderr, "trovex-sim: %s: %s\n", options.busFile.c_str(), error.what());
        return kBadUse;
    }

    // Frames only where --trace asks for them: a demo's terminal, or a pipe nobody reads once the
    // simulator is ready, must not fill up with them.
    std::unique_ptr<std::FILE, FileCloser> traceFile;
    // Borrowed, not owned: it may be stdout, which must stay open, so only a file opened here goes
    // into traceFile.
    std::FILE* trace = nullptr;
    // An empty optional equals no string, so without --trace both branches are passed over and
    // trace stays null.
    if (options.traceFile == kStandardOutput) {
        trace = stdout;
    } else if (options.traceFile) {
        // Mode "w" empties a file that is already there.
        traceFile.reset(std::fopen(options.traceFile->c_str(), "w"));
        if (!traceFile) {
            std::fprintf(stderr, "trovex-sim: cannot write %s: %s\n", options.traceFile->c_str(), std::strerror(errno));
            return kBadUse;
        }
        trace = traceFile.get();
    }
    if (trace != nullptr) {
        bus.setObserver([trace](const trovex::WireFrame& frame) {
            std::fprintf(trace, "%s\n", trovex::traceLine(frame).c_str());
            // Flushed after each frame, so someone following the trace sees it at once and a
            // killed process loses no finished line.
            std::fflush(trace);
        });
    }

    // Must come before the link is made. A stop signal that arrives between here and the first
    // wait stays pending, is let in by that wait, and the loop then ends normally with the link
    // removed.
    const sigset_t waitMask = blockStopSignals();
    try {
        // Lives inside the try block, so its destructor removes the symlink both when serving ends
        // and when it throws.
        trovex::sim::PtyLink link(options.linkPath);
        std::printf("serving %s -> %s\nready\n", link.linkPath().c_str(), link.slavePath().c_str());
        // Standard output to a pipe is buffered in blocks; without the flush a script waiting for
        // "ready" would not see it.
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
    Options options;
    CLI::App app(kDescription, "trovex-sim");
    app.set_version_flag("--version", trovex::versionText("trovex-sim"), "Print the version and the licence, and exit");
    app.add_option("--bus", options.busFile,
                   "The devices on the bus (/usr/share/trovex/demo-bus.json is one);\n"
                   "a relative image path in it is taken from the file's folder")
        ->type_name("FILE.json")
        ->required();
    app.add_option("--link", options.linkPath, "The symbolic link to the pseudo-terminal, for the tool to open as its port")
        ->type_name("PATH")
        ->required();
    app.add_option("--trace", options.traceFile,
                   "Write each frame on the line to FILE, or to standard output for -; without it\n"
                   "no frame is written")
        ->type_name("FILE");
    trovex::addCompletionOption(app, "trovex-sim", std::cout);
    // In CLI11 the help and version exceptions derive from Success, and Success from ParseError,
    // so the handlers must go from the narrowest to the widest.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << '\n';
        return 0;
    } catch (const CLI::Success&) {
        return 0;  // the completion script is written
    } catch (const CLI::ParseError& error) {
        std::cerr << "trovex-sim: " << error.what() << '\n';
        return kBadUse;
    }
    return run(options);
}
