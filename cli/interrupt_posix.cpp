#include "cli/interrupt.h"

#include "cli/stop_announcement.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace trovex::cli {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

StopRequest* interruptStops = nullptr;
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<struct sigaction, kStopSignals.size()> systemHandling{};

void requestStop(int signal) {
    // A hang-up or termination that comes again finds the stop requested already.
    int none = 0;
    if (!firstSignal.compare_exchange_strong(none, signal)) return;
    const int interruptedErrno = errno;
    // From now on Ctrl+C finds the system's handler, which ends the program at once.
    struct sigaction systems {};
    systems.sa_handler = SIG_DFL;
    sigaction(SIGINT, &systems, nullptr);
    interruptStops->request();
    // A live view drawn on the terminal prints it among its lines. Standard error may have gone
    // with its terminal: then there is no one to tell.
    if (!handOverStopAnnouncement()) {
        const std::string_view announcement = preparedStopAnnouncement();
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, announcement.data(), announcement.size());
    }
    errno = interruptedErrno;
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(StopRequest& stop) {
    interruptStops = &stop;
    firstSignal = 0;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    // No SA_RESTART: a question waiting for its answer ends with the stop. The standard streams
    // take an interrupted write up again (DescriptorOutput).
    action.sa_flags = 0;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], nullptr, &systemHandling[i]);
        // One ignored from the start stays ignored, as nohup asks of a hang-up.
        if (systemHandling[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
    }
}

StopOnInterrupt::~StopOnInterrupt() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &systemHandling[i], nullptr);
    interruptStops = nullptr;
}

std::string_view interruptName() {
    switch (firstSignal.load()) {
        case SIGINT:
            return "Ctrl+C";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a stop request";
    }
}

}  // namespace trovex::cli
