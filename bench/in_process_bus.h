#pragma once

#include "sim/bus.h"
#include "sim/bus_config.h"
#include "sim/pty_link.h"
#include "sim/pty_server.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trovex::bench {

using Clock = std::chrono::steady_clock;

inline volatile std::sig_atomic_t serverStop = 0;

// The simulator's pty server serving a bus description on a thread of its own, stopped by a
// signal only it lets through. It notes when it last handed device bytes to the tool's end of
// the line, and keeps every frame on the line.
class InProcessBus {
public:
    InProcessBus(const std::filesystem::path& linkPath, const std::string& description) : link_(linkPath.string()) {
        sim::loadBus(bus_, description);
        serverStop = 0;  // a bus before this one was stopped with it
        bus_.setObserver([this](const WireFrame& frame) {
            const std::lock_guard lock(framesMutex_);
            frames_.push_back(frame);
        });
        struct sigaction action {};
        action.sa_handler = [](int) { serverStop = 1; };
        ::sigaction(SIGUSR1, &action, nullptr);
        sigset_t stopSignal;
        sigemptyset(&stopSignal);
        sigaddset(&stopSignal, SIGUSR1);
        sigset_t waitMask;
        ::pthread_sigmask(SIG_BLOCK, &stopSignal, &waitMask);
        sigdelset(&waitMask, SIGUSR1);
        server_ = std::thread([this, waitMask] {
            try {
                sim::servePty(bus_, link_.master(), serverStop, waitMask,
                              [this](const Bytes&) { lastHandOver_.store(Clock::now(), std::memory_order_release); });
            } catch (const std::exception& error) {
                std::fprintf(stderr, "pty server: %s\n", error.what());
            }
        });
    }
    ~InProcessBus() {
        ::pthread_kill(server_.native_handle(), SIGUSR1);
        server_.join();
    }
    InProcessBus(const InProcessBus&) = delete;
    InProcessBus& operator=(const InProcessBus&) = delete;

    std::string portName() const { return link_.slavePath(); }
    Clock::time_point lastHandOver() const { return lastHandOver_.load(std::memory_order_acquire); }
    // The frames so far, timed from the server's start.
    std::vector<WireFrame> frames() const {
        const std::lock_guard lock(framesMutex_);
        return frames_;
    }

private:
    sim::Bus bus_;
    sim::PtyLink link_;
    std::atomic<Clock::time_point> lastHandOver_{};
    mutable std::mutex framesMutex_;
    std::vector<WireFrame> frames_;
    std::thread server_;
};

}  // namespace trovex::bench
