#pragma once

#include "core/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace trovex::test {

// Where a child's standard streams go when the test chooses: descriptors it opened, such as a
// pseudo-terminal's end or a file. Those left at -1 are as usual.
struct StandardStreams {
    int in = -1;
    int out = -1;
    int err = -1;
};

// A built program running with the given arguments, started with fork and exec; unless `given`
// says otherwise, its standard input is empty and its standard output and error are read through
// pipes. It is killed and reaped on every path; should the test process die first, the kernel
// kills it too (it goes with the thread that started it).
class ChildProcess {
public:
    ChildProcess(const std::string& program, std::vector<std::string> arguments, StandardStreams given = {}) {
        UniqueFd outWriteEnd;
        UniqueFd errWriteEnd;
        if (given.out < 0 && !openPipe(out_, outWriteEnd)) return;
        if (given.err < 0 && !openPipe(err_, errWriteEnd)) return;
        const int out = given.out >= 0 ? given.out : outWriteEnd.get();
        const int err = given.err >= 0 ? given.err : errWriteEnd.get();
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Async-signal-safe calls only until exec: the test may run threads.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kCannotStart);
            const int in = given.in >= 0 ? given.in : ::open("/dev/null", O_RDONLY);
            if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) ::_exit(kCannotStart);
            if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(kCannotStart);
            ::execv(program.c_str(), argv.data());
            ::_exit(kCannotStart);
        }
    }
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // What it has written so far.
    const std::string& out() const { return outText_; }
    const std::string& err() const { return errText_; }

    // Reads its output until `done` holds for what it has written to standard output, both
    // pipes close, or `limit` passes; true when `done` held.
    bool readUntil(const std::function<bool(const std::string&)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return readUntilIn(outText_, done, limit);
    }
    // The same for what it has written to standard error.
    bool readErrorUntil(const std::function<bool(const std::string&)>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return readUntilIn(errText_, done, limit);
    }

    // Reads its output to the end and gives its exit status (see reap).
    int finish(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        readUntil([](const std::string&) { return false; }, limit);
        return reap();
    }

    // The test stops reading its output pipes, as a reader that has gone does: its writes to them fail.
    void closeOutput() {
        out_.reset();
        err_.reset();
    }

    // Its process id while it runs; -1 once it is reaped.
    pid_t pid() const { return pid_; }

    void signal(int number) {
        if (pid_ > 0) ::kill(pid_, number);
    }

    // It runs ahead of the machine's ordinary work where the system lets the test say so (as
    // root), as a device answers in its time however busy the PC is; elsewhere as before.
    void runAheadOfOrdinaryWork() {
        if (pid_ > 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid_), kAheadOfOrdinaryWork);
    }

    // It ends at once, as an unplugged converter does.
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        reap();
    }

    // Sends `number` and gives the exit status.
    int stop(int number) {
        signal(number);
        return reap();
    }

    // The exit status, 128 and the signal's number when a signal ended it, or -1 when it did
    // not start or did not end by itself within `limit`; then it is killed.
    int reap(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        if (pid_ <= 0) return -1;
        const pid_t pid = std::exchange(pid_, -1);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        for (;;) {
            const pid_t exited = ::waitpid(pid, &status, WNOHANG);
            if (exited == pid) {
                if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
                return WIFEXITED(status) && WEXITSTATUS(status) != kCannotStart ? WEXITSTATUS(status) : -1;
            }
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
    // The niceness of a program that must keep its time on a loaded machine.
    static constexpr int kAheadOfOrdinaryWork = -10;

    bool readUntilIn(const std::string& watched, const std::function<bool(const std::string&)>& done,
                     std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && !done(watched)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd pipes[2] = {{out_.get(), POLLIN, 0}, {err_.get(), POLLIN, 0}};
            if (!out_.valid() && !err_.valid()) return false;
            if (left.count() <= 0 || ::poll(pipes, 2, static_cast<int>(left.count())) <= 0) return false;
            if (pipes[0].revents != 0) take(out_, outText_);
            if (pipes[1].revents != 0) take(err_, errText_);
        }
        return pid_ > 0;
    }

    static bool openPipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        readEnd = UniqueFd(ends[0]);
        writeEnd = UniqueFd(ends[1]);
        return true;
    }

    // Appends what the pipe holds; a pipe at its end is closed.
    static void take(UniqueFd& pipe, std::string& text) {
        char chunk[4096];
        const ssize_t count = ::read(pipe.get(), chunk, sizeof chunk);
        if (count > 0)
            text.append(chunk, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            pipe = UniqueFd();
    }

    pid_t pid_ = -1;
    UniqueFd out_;
    UniqueFd err_;
    std::string outText_;
    std::string errText_;
};

}  // namespace trovex::test
