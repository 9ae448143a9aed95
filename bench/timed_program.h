#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace trovex::bench {

constexpr int kSampleEvery = 250;  // ms

// What one run of a program cost: its wall time, the processor time it used (user and system)
// and its peak resident memory, as the kernel accounts for that process alone; and its share of
// one core once it has settled: from a second after its start to its end, the waits of its work
// without its start.
struct ProgramCost {
    int status = -1;  // exit status; -1 when it did not exit by itself in time
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    std::optional<double> settledCpuShare;  // none when it ran too briefly to tell

    double cpuShare() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }
};

// The processor time a running process has used so far, as /proc/PID/stat counts it.
inline std::optional<double> cpuSecondsSoFar(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(file), {}};
    // The fields after the command's name, which may hold anything but ends at the last ')'.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long user = 0;
    long system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs `program` to its end with its output in `out` and `err` and nothing to read, timed from
// its start until the kernel reports its exit (a pidfd, so no polling stretches the time).
inline ProgramCost runTimed(const std::string& program, std::vector<std::string> arguments,
                            const std::filesystem::path& out, const std::filesystem::path& err,
                            std::chrono::seconds limit) {
    posix_spawn_file_actions_t streams;
    ::posix_spawn_file_actions_init(&streams);
    ::posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&streams, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &streams, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&streams);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);

    ProgramCost cost;
    // Without pidfds (a kernel before 5.3) it is waited for without a limit.
    bool inTime = true;
    if (const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); exited >= 0) {
        using Clock = std::chrono::steady_clock;
        struct Sample {
            Clock::time_point at;
            double cpuSeconds;
        };
        std::optional<Sample> first;
        std::optional<Sample> last;
        const auto deadline = start + limit;
        pollfd ended{exited, POLLIN, 0};
        for (;;) {
            if (::poll(&ended, 1, kSampleEvery) == 1) break;
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                inTime = false;
                break;
            }
            if (now - start < std::chrono::seconds(1)) continue;
            if (const std::optional<double> cpu = cpuSecondsSoFar(pid)) (first ? last : first) = Sample{now, *cpu};
        }
        ::close(exited);
        // From a second in to the last sample, a quarter of a second at most before its end.
        if (first && last && last->at - first->at >= std::chrono::milliseconds(500))
            cost.settledCpuShare =
                (last->cpuSeconds - first->cpuSeconds) / std::chrono::duration<double>(last->at - first->at).count();
    }
    if (!inTime) ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    cost.peakKiB = usage.ru_maxrss;
    if (inTime && WIFEXITED(status)) cost.status = WEXITSTATUS(status);
    return cost;
}

}  // namespace trovex::bench
