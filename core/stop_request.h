#pragma once

#include <atomic>

namespace trovex {

// A request to stop the running operation: the scan's second click, Ctrl+C, closing the
// window. Operations test it at the points where they may stop. Setting it is lock-free, so a
// signal handler may do it.
class StopRequest {
public:
    void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> requested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace trovex
