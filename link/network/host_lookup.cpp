/*
 * Turns a host into addresses within a deadline: a literal address is answered on the spot, a name
 * by a detached thread that leaves its result in a PendingLookup the caller waits on.
 */
#include "link/network/host_lookup.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace trovex {
namespace {

// Shared by the caller and the lookup's thread, so that whichever ends last frees it.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<HostAddresses> result;
};

}  // namespace

std::optional<HostAddresses> lookUpHost(const std::string& host, std::uint16_t port,
                                        std::chrono::steady_clock::time_point deadline, const NameLookup& lookup) {
    if (std::optional<HostAddresses> address = numericHostAddresses(host, port)) return address;

    const auto pending = std::make_shared<PendingLookup>();
    try {
        // Everything is captured by value, since the caller may have returned, and its references
        // ended, before the lookup does.
        std::thread([pending, lookup, host, port] {
            HostAddresses found = lookup(host, port);
            const std::lock_guard lock(pending->mutex);
            pending->result = std::move(found);
            pending->ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        // A thread that cannot be started is reported as a failure, not as the empty result a
        // passed deadline gives.
        return HostAddresses{{}, PortFailure::systemError(error.what())};
    }
    std::unique_lock lock(pending->mutex);
    // The predicate also catches a lookup that ended before the wait began, when no notification
    // would come any more.
    if (!pending->ended.wait_until(lock, deadline, [&] { return pending->result.has_value(); })) return std::nullopt;
    return std::move(pending->result);
}

}  // namespace trovex
