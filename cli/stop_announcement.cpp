#include "cli/stop_announcement.h"

#include <algorithm>
#include <array>
#include <atomic>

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
