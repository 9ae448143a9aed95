/*
 * Collects what happens on the buses and hands it out as JSON. Each event is written twice under
 * one mutex: into the bus's view, which lasts, and into its news, which take() empties. For
 * activity, progress, scans and results the news is just a flag and the value is read from the
 * view when the message is built, so several changes between two takes come out as the last one.
 * Lines are copied into both, since each has to be sent.
 */
#include "page/event_hub.h"

#include "page/site_json.h"

#include <stdexcept>
#include <utility>

namespace trovex::page {
namespace {

using nlohmann::json;

// Beyond the limit the oldest line goes: the 1001st line pushes out the first.
template <typename Line>
void keepLine(std::deque<Line>& lines, Line line) {
    lines.push_back(std::move(line));
    if (lines.size() > EventHub::kKeptLines) lines.pop_front();
}

template <typename Line>
json linesJson(const std::deque<Line>& lines) {
    json list = json::array();
    for (const Line& line : lines) list.push_back({{"text", line.text}, {"note", line.note}});
    return list;
}

json resultsJson(const std::vector<UpdateResult>& results) {
    json list = json::array();
    for (const UpdateResult& result : results) list.push_back(resultJson(result));
    return list;
}

}  // namespace

// news_ gets its size before the body moves the buses out; views_ and news_ stay equally long, so
// one index serves both.
EventHub::EventHub(std::vector<SiteBus> buses) : news_(buses.size()) {
    for (SiteBus& bus : buses) views_.push_back(BusView{std::move(bus), {}, {}, {}, {}, {}});
}

// Event handlers call this before they index news_, so a bad bus number throws before anything is
// written.
EventHub::BusView& EventHub::viewOf(std::size_t bus) {
    if (bus >= views_.size()) throw std::out_of_range("no such bus");
    return views_[bus];
}

void EventHub::busActivity(std::size_t bus, const BusActivity& activity) {
    const std::lock_guard lock(mutex_);
    viewOf(bus).activity = activity;
    news_[bus].activity = true;
}

void EventHub::busProgress(std::size_t bus, const TransferProgress& progress) {
    const std::lock_guard lock(mutex_);
    viewOf(bus).progress = progress;
    news_[bus].progress = true;
}

void EventHub::busLine(std::size_t bus, std::string_view line, bool note) {
    const std::lock_guard lock(mutex_);
    keepLine(viewOf(bus).lines, Line{std::string(line), note});
    keepLine(news_[bus].lines, Line{std::string(line), note});
}

void EventHub::busScanned(std::size_t bus, const std::vector<Controller>& controllers) {
    const std::lock_guard lock(mutex_);
    viewOf(bus).controllers = controllers;
    news_[bus].controllers = true;
}

void EventHub::busUpdated(std::size_t bus, const std::vector<UpdateResult>& results) {
    const std::lock_guard lock(mutex_);
    viewOf(bus).results = results;
    news_[bus].results = true;
}

// Expects mutex_ to be held and the bus index to be valid; take() sees to both. Fields without
// news are left out of the message, so a missing field means unchanged.
json EventHub::newsOf(std::size_t bus) const {
    const BusView& view = views_[bus];
    const BusNews& news = news_[bus];
    json message = {{"kind", "bus"}, {"bus", bus}};
    if (news.activity) message["activity"] = activityJson(view.activity);
    if (!news.lines.empty()) message["lines"] = linesJson(news.lines);
    if (news.progress && view.progress) message["progress"] = progressJson(*view.progress);
    if (news.controllers) message["controllers"] = controllersJson(view.controllers);
    if (news.results) message["results"] = resultsJson(view.results);
    return message;
}

EventHub::Take EventHub::take(bool withSite) {
    const std::lock_guard lock(mutex_);
    Take take;
    for (std::size_t bus = 0; bus < news_.size(); ++bus) {
        if (!news_[bus].any()) continue;
        take.messages.push_back(newsOf(bus));
        // Cleared only after newsOf() has read the flags, and under the same lock, so no event can
        // slip in between and be lost.
        news_[bus] = BusNews{};
    }
    if (withSite) take.site = siteLocked();
    return take;
}

json EventHub::site() const {
    const std::lock_guard lock(mutex_);
    return siteLocked();
}

// Expects mutex_ to be held: take() and site() both lock before they call it, and the mutex cannot
// be locked twice by one thread.
json EventHub::siteLocked() const {
    json buses = json::array();
    for (const BusView& view : views_) {
        json bus = busJson(view.bus);
        bus["activity"] = activityJson(view.activity);
        bus["lines"] = linesJson(view.lines);
        // The view carries null where there has been no progress yet, while a news message has no
        // such field at all.
        bus["progress"] = view.progress ? progressJson(*view.progress) : json(nullptr);
        bus["controllers"] = controllersJson(view.controllers);
        bus["results"] = resultsJson(view.results);
        buses.push_back(std::move(bus));
    }
    return {{"kind", "site"}, {"buses", std::move(buses)}};
}

}  // namespace trovex::page
