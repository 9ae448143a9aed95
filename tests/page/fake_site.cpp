/*
 * Plays a site of buses and controllers in memory, with scans, plans and updates but no serial
 * ports. scan() and update() claim their buses, then run a worker thread per bus that reports
 * through events_. A completed scan fills scanned_, from which plan(), savedScan() and compare()
 * work, and update() accepts just what the last plan() allowed. Callers and workers meet at
 * mutex_, which is not held while events are sent, and changed_ wakes workers waiting in a hold.
 */
#include "fake_site.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace trovex::page {
namespace {

std::string versionOf(int major, int minor) { return std::to_string(major) + "." + std::to_string(minor); }

}  // namespace

// Sizes come from buses_, since the parameter has been moved from; buses_ must therefore be
// declared before the members sized by it. A bus given no list of controllers gets an empty one.
FakeSite::FakeSite(std::vector<SiteBus> buses, std::vector<std::vector<Controller>> controllers)
    : buses_(std::move(buses)),
      found_(std::move(controllers)),
      busy_(buses_.size()),
      scanned_(buses_.size()),
      refused_(buses_.size()) {
    found_.resize(buses_.size());
}

// Releases first: a worker still held would not end, and joining it would wait forever.
FakeSite::~FakeSite() {
    release();
    awaitIdle();
}

void FakeSite::refusePort(std::size_t bus, std::string reason) {
    const std::lock_guard lock(mutex_);
    refused_[bus] = std::move(reason);
}

void FakeSite::hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
}

void FakeSite::release() {
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

// Waits on held_ alone, so a stop() made during a hold is noticed only after release().
void FakeSite::waitWhileHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !held_; });
}

bool FakeSite::stopped() const {
    const std::lock_guard lock(mutex_);
    return stopRequested_;
}

// Claims all the buses or none, by checking them all before marking the first: with 0 and 1 asked
// for and 1 busy, 0 stays free. Success gives nullopt and clears an earlier stop request, which
// would otherwise end the new work early.
Admission FakeSite::claim(const std::vector<std::size_t>& buses) {
    const std::lock_guard lock(mutex_);
    for (const std::size_t bus : buses)
        if (busy_[bus]) return Refusal{Refusal::Kind::Busy, buses_[bus].port + " is busy"};
    for (const std::size_t bus : buses) busy_[bus] = true;
    stopRequested_ = false;
    return std::nullopt;
}

// Expects the buses to be claimed already. Waiting is sent before the threads start, so it
// precedes the workers' own news. A worker frees its bus when work returns, but its thread stays
// in threads_ until awaitIdle() joins it.
void FakeSite::run(std::vector<std::size_t> buses, std::function<void(std::size_t bus)> work) {
    for (const std::size_t bus : buses) events_->busActivity(bus, {BusActivity::Phase::Waiting, 0, 0, ""});
    const std::lock_guard lock(mutex_);
    for (const std::size_t bus : buses) {
        threads_.emplace_back([this, bus, work] {
            work(bus);
            {
                const std::lock_guard done(mutex_);
                busy_[bus] = false;
            }
            changed_.notify_all();
        });
    }
}

Admission FakeSite::scan(const ScanRequest& request) {
    // Noted before the claim, so refused requests are recorded as well.
    scans.push_back(request);
    if (Admission refused = claim(request.buses)) return refused;
    run(request.buses, [this, bootloaders = request.bootloaders](std::size_t bus) { scanBus(bus, bootloaders); });
    return std::nullopt;
}

// Ends as Done, Failed or Stopped. Only a completed scan replaces scanned_, so an earlier result
// outlives a stopped one.
void FakeSite::scanBus(std::size_t bus, std::optional<NetAdrRange> bootloaders) {
    events_->busActivity(bus, {BusActivity::Phase::Scanning, 0, 0, ""});
    if (const std::optional<std::string> refused = [this, bus] {
            const std::lock_guard lock(mutex_);
            return refused_[bus];
        }()) {
        events_->busLine(bus, buses_[bus].port + ": " + *refused, true);
        events_->busActivity(bus, {BusActivity::Phase::Failed, 0, 0, "port refused: " + *refused});
        return;
    }
    events_->busLine(bus, "Scanning started ...", false);
    waitWhileHeld();
    const std::vector<Controller>& found = found_[bus];
    for (std::size_t i = 0; i < found.size(); ++i) {
        pause();
        if (stopped()) {
            events_->busLine(bus, "Scan breaking!", false);
            events_->busActivity(bus, {BusActivity::Phase::Stopped, 0, 0, "stopped"});
            return;
        }
        const Controller& controller = found[i];
        events_->busLine(
            bus, "#" + std::to_string(i + 1) + " Serial number is \"" + std::to_string(controller.serialNo) + "\".",
            false);
    }
    if (bootloaders) {
        // Both ends of the range count: 1 to 10 gives 10.
        const std::size_t total = bootloaders->last.value() - bootloaders->first.value() + 1;
        events_->busActivity(bus, {BusActivity::Phase::SeekingBootloaders, total, total, ""});
    }
    events_->busLine(bus, "Scan completed.", false);
    {
        const std::lock_guard lock(mutex_);
        scanned_[bus] = found;
    }
    events_->busScanned(bus, found);
    events_->busActivity(bus, {BusActivity::Phase::Done, 0, 0, std::to_string(found.size()) + " found"});
}

// Makes a row for each controller on the scanned buses, with the first reason that applies for
// leaving it out; no reason means planned. A controller with loader set passes both version
// checks. Image and rows are kept for update() and replace those of the previous call.
PlanReply FakeSite::plan(const LoadedImage& image, bool allowDowngrade) {
    const std::lock_guard lock(mutex_);
    image_ = image;
    plan_.clear();
    const ImageDescription& description = image.description;
    for (std::size_t bus = 0; bus < buses_.size(); ++bus) {
        if (!scanned_[bus]) continue;
        for (const Controller& controller : *scanned_[bus]) {
            PlanRow row{bus, controller, std::nullopt};
            // Puts major and minor into one number for comparing: 2.15 gives 527 and 3.0 gives
            // 768, so 2.15 is the older.
            const int have = controller.fwMajor * 256 + controller.fwMinor;
            const int image = description.versionMajor * 256 + description.versionMinor;
            if (controller.behindTorvoNet)
                row.leftOutBecause = "behind Torvo-Net " + std::to_string(*controller.behindTorvoNet);
            else if (controller.type != description.type)
                row.leftOutBecause = "other type";
            else if (!controller.loader && have == image)
                row.leftOutBecause = "already at " + versionOf(description.versionMajor, description.versionMinor);
            else if (!controller.loader && have > image && !allowDowngrade)
                row.leftOutBecause = "newer than the image";
            plan_.push_back(row);
        }
    }
    return plan_;
}

Admission FakeSite::update(const std::vector<BusSelection>& selection) {
    updates.push_back(selection);
    std::vector<std::size_t> buses;
    {
        // The lock must end before claim(), which takes mutex_ itself. Checking comes first, so a
        // refused selection leaves no bus busy.
        const std::lock_guard lock(mutex_);
        if (!image_) return Refusal{Refusal::Kind::Invalid, "no image is planned"};
        for (const BusSelection& chosen : selection) {
            for (const SerialNo serialNo : chosen.serialNos) {
                // The bus must match too: the same serial number planned on another bus does not
                // count.
                const bool planned = std::any_of(plan_.begin(), plan_.end(), [&](const PlanRow& row) {
                    return row.bus == chosen.bus && row.controller.serialNo == serialNo.value() && !row.leftOutBecause;
                });
                if (!planned)
                    return Refusal{Refusal::Kind::Invalid, "S/N " + std::to_string(serialNo.value()) +
                                                               " is not planned on " + buses_[chosen.bus].port};
            }
            buses.push_back(chosen.bus);
        }
    }
    if (Admission refused = claim(buses)) return refused;
    const LoadedImage image = *image_;
    run(buses, [this, selection, image](std::size_t bus) {
        for (const BusSelection& chosen : selection)
            if (chosen.bus == bus) updateBus(bus, chosen.serialNos, image);
    });
    return std::nullopt;
}

void FakeSite::updateBus(std::size_t bus, const std::vector<SerialNo>& serialNos, const LoadedImage& image) {
    events_->busActivity(bus, {BusActivity::Phase::Updating, 0, 0, ""});
    const std::uint64_t total = image.firmware.size();
    const std::string newVersion = versionOf(image.description.versionMajor, image.description.versionMinor);
    std::vector<UpdateResult> results;
    // Made-up time: one second per progress step, however long the pause really is.
    double seconds = 0;
    for (std::size_t i = 0; i < serialNos.size(); ++i) {
        const int serialNo = serialNos[i].value();
        // Checked between controllers, so a transfer under way runs to its end. After a stop the
        // loop goes on, to give each remaining controller a result.
        if (stopped()) {
            results.push_back(
                {serialNo, "-", "-", std::nullopt, std::nullopt, "not updated: stopped", false, std::nullopt});
            continue;
        }
        events_->busLine(bus, "--- S/N " + std::to_string(serialNo) + " ---", false);
        const double started = seconds;
        // Steps of an eighth, but at least one byte, so that images under 8 bytes still advance.
        // With 800 bytes it goes 0, 100, up to 800, and the hold comes at 300, the last step
        // before half.
        for (std::uint64_t done = 0; done <= total; done += std::max<std::uint64_t>(total / 8, 1)) {
            events_->busProgress(bus, {serialNo, i + 1, serialNos.size(), done, total, seconds});
            seconds += 1;
            pause();
            // Held in the middle of its first transfer, with a rate to show.
            if (i == 0 && done < total / 2 && done + std::max<std::uint64_t>(total / 8, 1) >= total / 2)
                waitWhileHeld();
        }
        // The steps can miss the end: 1001 bytes go by 125 and stop at 1000, so the full count is
        // sent here.
        events_->busProgress(bus, {serialNo, i + 1, serialNos.size(), total, total, seconds});
        events_->busLine(bus, "Firmware program successfully completed", false);
        const auto address = static_cast<std::uint8_t>(5 + i);
        results.push_back({serialNo, "2.15", newVersion, address, address, "Firmware program successfully completed",
                           true, seconds - started});
    }
    events_->busUpdated(bus, results);
    const auto updated =
        std::count_if(results.begin(), results.end(), [](const UpdateResult& r) { return r.succeeded; });
    const bool all = static_cast<std::size_t>(updated) == results.size();
    events_->busActivity(bus, {all ? BusActivity::Phase::Done : BusActivity::Phase::Stopped, 0, 0,
                               std::to_string(updated) + " of " + std::to_string(results.size()) + " updated"});
}

void FakeSite::stop() {
    {
        const std::lock_guard lock(mutex_);
        ++stops;
        stopRequested_ = true;
    }
    changed_.notify_all();
}

// Takes the threads out under the lock but joins them without it, since a worker needs mutex_ to
// free its bus and could not finish otherwise.
void FakeSite::awaitIdle() {
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (std::thread& thread : threads) thread.join();
}

// Covers the buses with a completed scan, by port name and serial numbers; if there are none, the
// result is nullopt rather than an empty file.
std::optional<std::string> FakeSite::savedScan() const {
    const std::lock_guard lock(mutex_);
    nlohmann::json buses = nlohmann::json::array();
    for (std::size_t bus = 0; bus < buses_.size(); ++bus) {
        if (!scanned_[bus]) continue;
        nlohmann::json serials = nlohmann::json::array();
        for (const Controller& controller : *scanned_[bus]) serials.push_back(controller.serialNo);
        buses.push_back({{"port", buses_[bus].port}, {"serials", serials}});
    }
    if (buses.empty()) return std::nullopt;
    return nlohmann::json{{"format", "fake site scan"}, {"buses", buses}}.dump();
}

CompareReply FakeSite::compare(const std::string& savedScanText) {
    // Parses without exceptions: bad text gives a discarded value, refused in the same way as JSON
    // without buses.
    const nlohmann::json saved = nlohmann::json::parse(savedScanText, nullptr, false);
    if (saved.is_discarded() || !saved.contains("buses")) return Refusal{Refusal::Kind::Invalid, "not a saved scan"};
    const std::lock_guard lock(mutex_);
    std::vector<BusChanges> changes;
    // Every bus gets an entry; it is matched to the file by port name, and saved tells whether the
    // file has that port.
    for (std::size_t bus = 0; bus < buses_.size(); ++bus) {
        BusChanges busChanges{bus, {}, false};
        for (const nlohmann::json& entry : saved["buses"]) {
            if (entry.value("port", "") != buses_[bus].port) continue;
            busChanges.saved = true;
            // A bus not scanned counts as empty. With 1 and 2 saved and 1, 2 and 3 found now, the
            // change is "S/N 3 added".
            for (const Controller& controller : scanned_[bus].value_or(std::vector<Controller>{}))
                if (std::find(entry["serials"].begin(), entry["serials"].end(), controller.serialNo) ==
                    entry["serials"].end())
                    busChanges.changes.push_back("S/N " + std::to_string(controller.serialNo) + " added");
        }
        changes.push_back(busChanges);
    }
    return changes;
}

}  // namespace trovex::page
