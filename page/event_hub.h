#pragma once

#include "page/site_control.h"
#include "page/site_events.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace trovex::page {

// The site's events as the page gets them. Each bus's news is gathered until the server takes it
// at its next tick, a few times a second: every line, and only the latest activity, progress,
// scan and summary. It also keeps the whole site's view, for a page that connects or reloads.
class EventHub final : public SiteEvents {
public:
    explicit EventHub(std::vector<SiteBus> buses);

    void busActivity(std::size_t bus, const BusActivity& activity) override;
    void busProgress(std::size_t bus, const TransferProgress& progress) override;
    void busLine(std::size_t bus, std::string_view line, bool note) override;
    void busScanned(std::size_t bus, const std::vector<Controller>& controllers) override;
    void busUpdated(std::size_t bus, const std::vector<UpdateResult>& results) override;

    // What a tick sends: one message for each bus with news since the last take, and, when asked,
    // the site's view as of the same moment, so that a page that connects now misses nothing and
    // gets nothing twice.
    struct Take {
        std::vector<nlohmann::json> messages;
        nlohmann::json site;
    };
    Take take(bool withSite);

    // The site's view: every bus with its activity, its last lines, progress, scan and summary.
    nlohmann::json site() const;

    // The lines kept of each bus, for the view and for one tick's news.
    static constexpr std::size_t kKeptLines = 1000;

private:
    struct Line {
        std::string text;
        bool note = false;
    };
    struct BusView {
        SiteBus bus;
        BusActivity activity;
        std::deque<Line> lines;
        std::optional<TransferProgress> progress;
        std::vector<Controller> controllers;
        std::vector<UpdateResult> results;
    };
    struct BusNews {
        bool activity = false;
        bool progress = false;
        bool controllers = false;
        bool results = false;
        std::deque<Line> lines;

        bool any() const { return activity || progress || controllers || results || !lines.empty(); }
    };

    BusView& viewOf(std::size_t bus);
    nlohmann::json siteLocked() const;
    nlohmann::json newsOf(std::size_t bus) const;

    mutable std::mutex mutex_;
    std::vector<BusView> views_;
    std::vector<BusNews> news_;
};

}  // namespace trovex::page
