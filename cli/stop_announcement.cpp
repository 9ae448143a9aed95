#include "cli/stop_announcement.h"

#include "cli/handler_wake.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace trovex::cli {
namespace {

struct Announcement {
    std::array<char, 256> text{};
    std::size_t length = 0;
};

// Two take turns, so the one being prepared is never the one a handler may be writing.
std::array<Announcement, 2> announcements;
std::atomic<const Announcement*> prepared{nullptr};
static_assert(std::atomic<const Announcement*>::is_always_lock_free);

// Who announces the first stop: the handler, or a watch that takes it over. A handler that finds
// a watch hands the announcement over, and the watch takes it back as it makes it, so that the
// line is written exactly once however the handler and the watch's end meet.
enum class Announcer { Handler, Watch, HandedOver };
std::atomic<Announcer> announcer{Announcer::Handler};
static_assert(std::atomic<Announcer>::is_always_lock_free);

std::string_view withoutLineEnds(std::string_view text) {
    while (text.starts_with('\n')) text.remove_prefix(1);
    while (text.ends_with('\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

void prepareStopAnnouncement(std::string_view line) {
    Announcement& next = prepared.load() == &announcements[0] ? announcements[1] : announcements[0];
    next.length = std::min(line.size(), next.text.size() - 1);
    std::copy_n(line.begin(), next.length, next.text.begin());
    next.text[next.length++] = '\n';
    prepared.store(&next);
}

std::string_view preparedStopAnnouncement() noexcept {
    const Announcement* announcement = prepared.load();
    return announcement ? std::string_view(announcement->text.data(), announcement->length) : std::string_view{};
}

bool handOverStopAnnouncement() noexcept {
    Announcer watching = Announcer::Watch;
    if (!announcer.compare_exchange_strong(watching, Announcer::HandedOver)) return false;
    wakeFromHandler();
    return true;
}

StopAnnouncementWatch::StopAnnouncementWatch(std::function<void(std::string_view line)> announce)
    : announce_(std::move(announce)) {
    openHandlerWake();
    thread_ = std::thread([this] { watch(); });
    announcer.store(Announcer::Watch);
}

StopAnnouncementWatch::~StopAnnouncementWatch() {
    Announcer watching = Announcer::Watch;
    announcer.compare_exchange_strong(watching, Announcer::Handler);
    closing_.store(true);
    wakeFromHandler();
    thread_.join();
}

// Every wake is looked at anew: one may be left from a handler that came as an earlier watch ended.
void StopAnnouncementWatch::watch() {
    for (;;) {
        waitForHandlerWake();
        Announcer handedOver = Announcer::HandedOver;
        if (announcer.compare_exchange_strong(handedOver, Announcer::Handler))
            announce_(withoutLineEnds(preparedStopAnnouncement()));
        if (closing_.load()) return;
    }
}

std::string stopAnnouncement(const site::StopStep& step) {
    switch (step.kind) {
        case site::StopStep::Kind::Scan:
            return std::string(kStoppingTheScan);
        case site::StopStep::Kind::Update:
            return stoppingAfterTheUpdateOf(step.serialNo);
        case site::StopStep::Kind::Command:
            break;
    }
    return std::string(kStoppingTheCommand);
}

}  // namespace trovex::cli
