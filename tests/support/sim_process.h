#pragma once

#include "core/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace trovex::test {

// The built trovex-sim (TROVEX_SIM_EXE, set by the trovex_sim_process target) running with
// the given arguments; killed and reaped on every path.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> arguments) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        output_ = UniqueFd(out[0]);
        const UniqueFd writeEnd(out[1]);
        arguments.insert(arguments.begin(), TROVEX_SIM_EXE);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
        if (::posix_spawn(&pid_, TROVEX_SIM_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SimProcess() { kill(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // True once it has printed its "ready" line.
    bool waitUntilReady(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string printed;
        while (pid_ > 0 && printed.find("\nready\n") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd output{output_.get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&output, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[256];
            const ssize_t count = ::read(output_.get(), chunk, sizeof chunk);
            if (count <= 0) return false;
            printed.append(chunk, static_cast<std::size_t>(count));
        }
        return pid_ > 0;
    }

    // The converter vanishes at once, as an unplugged adapter does.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(std::exchange(pid_, -1), nullptr, 0);
    }

    // Sends `signal` and gives the exit status.
    int stop(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
        return reap();
    }

    // The exit status, or -1 when it did not start or did not exit by itself.
    int reap() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(std::exchange(pid_, -1), &status, 0) < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    UniqueFd output_;
};

}  // namespace trovex::test
