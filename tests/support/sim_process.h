#pragma once

#include "core/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace trovex::test {

// The built trovex-sim (TROVEX_SIM_EXE, set by the trovex_sim_process target) running with
// the given arguments; killed and reaped on every path. Should the test process die first, the
// kernel kills it too (it goes with the thread that started it).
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
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Async-signal-safe calls only until exec: the test may run threads.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kCannotStart);
            if (::dup2(writeEnd.get(), STDOUT_FILENO) < 0) ::_exit(kCannotStart);
            ::execv(TROVEX_SIM_EXE, argv.data());
            ::_exit(kCannotStart);
        }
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
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        reap();
    }

    // Sends `signal` and gives the exit status.
    int stop(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
        return reap();
    }

    // The exit status, or -1 when it did not start or did not exit by itself within `limit`;
    // then it is killed.
    int reap(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        if (pid_ <= 0) return -1;
        const pid_t pid = std::exchange(pid_, -1);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        for (;;) {
            const pid_t exited = ::waitpid(pid, &status, WNOHANG);
            if (exited == pid)
                return WIFEXITED(status) && WEXITSTATUS(status) != kCannotStart ? WEXITSTATUS(status) : -1;
            if (exited < 0 && errno != EINTR) return -1;
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGKILL);
                // A killed process exits at once.
                ::waitpid(pid, nullptr, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    static constexpr int kCannotStart = 127;

    pid_t pid_ = -1;
    UniqueFd output_;
};

}  // namespace trovex::test
