#pragma once

#include "core/controller_numbers.h"
#include "firmware/loaded_image.h"
#include "page/site_events.h"
#include "scan/direct_scan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::page {

// A bus of the site: its port, and the label a --ports file gave it.
struct SiteBus {
    std::string port;
    std::optional<std::string> label;
};

// Why the engine does not do what was asked: the bus is busy (409), the request does not fit
// what the site knows (400), such as a controller its last scan did not find, or the engine
// cannot take work at all (503).
struct Refusal {
    enum class Kind { Busy, Invalid, Unavailable };
    Kind kind = Kind::Invalid;
    std::string why;
};

// None: it has started; its course comes as events.
using Admission = std::optional<Refusal>;

struct ScanRequest {
    std::vector<std::size_t> buses;          // indices, each once; checked against buses()
    std::optional<NetAdrRange> bootloaders;  // also ask these addresses in the loader link
};

// The controllers of one bus to update with the planned image.
struct BusSelection {
    std::size_t bus = 0;
    std::vector<SerialNo> serialNos;
};

// A controller of the plan: to be updated, or left out saying why ("already at 2.16",
// "newer than the image", "other type", "behind Torvo-Net 3000").
struct PlanRow {
    std::size_t bus = 0;
    Controller controller;
    std::optional<std::string> leftOutBecause;
};

using PlanReply = std::variant<std::vector<PlanRow>, Refusal>;

// What changed on one bus since the saved scan, a line a change ("S/N 1234 firmware: 2.15 → 2.16").
struct BusChanges {
    std::size_t bus = 0;
    std::vector<std::string> changes;
    bool saved = true;  // false: the saved scan has no entry for this bus
};

using CompareReply = std::variant<std::vector<BusChanges>, Refusal>;

// What the page asks of the site. The site engine backs it, the same engine and events as the
// console's many-bus commands; the page adds no protocol of its own. Every call but awaitIdle
// returns at once: the work runs on the engine's threads and tells its course to the events.
class SiteControl {
public:
    virtual ~SiteControl() = default;

    // The site's buses, fixed for the run.
    virtual std::vector<SiteBus> buses() const = 0;
    // Where the events go from now on; called once, before anything else is asked.
    virtual void subscribe(SiteEvents& events) = 0;

    virtual Admission scan(const ScanRequest& request) = 0;
    // The plan of `image` over the buses' last completed scans, as update --all plans it; the
    // image is kept for update.
    virtual PlanReply plan(const LoadedImage& image, bool allowDowngrade) = 0;
    // Updates the chosen controllers of the last plan, the buses side by side, each bus's one after
    // another, as update --all does once its question is answered Yes.
    virtual Admission update(const std::vector<BusSelection>& selection) = 0;
    // As Ctrl+C: every bus finishes the transfer under way and starts nothing more.
    virtual void stop() = 0;
    // Returns once no bus works any more.
    virtual void awaitIdle() = 0;

    // The buses' last completed scans as scan --save writes them; none before the first.
    virtual std::optional<std::string> savedScan() const = 0;
    // What changed since the saved scan in `savedScanText`, bus by bus, as scan --compare tells it.
    virtual CompareReply compare(const std::string& savedScanText) = 0;
};

}  // namespace trovex::page
