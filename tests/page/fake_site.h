#pragma once

#include "page/site_control.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trovex::page {

// A site for the page's tests: buses whose scans find the controllers it is given, a plan by
// type and version, and updates whose transfers move on in steps. Each operation runs on a thread
// of its own and tells its course to the events, as the engine does. Between its steps it calls
// `pause`; while `hold` is set, an operation stays busy until release(): a scan after its first
// line, an update in the middle of its first transfer.
class FakeSite final : public SiteControl {
public:
    FakeSite(std::vector<SiteBus> buses, std::vector<std::vector<Controller>> controllers);
    ~FakeSite() override;

    std::vector<SiteBus> buses() const override { return buses_; }
    void subscribe(SiteEvents& events) override { events_ = &events; }
    Admission scan(const ScanRequest& request) override;
    PlanReply plan(const LoadedImage& image, bool allowDowngrade) override;
    Admission update(const std::vector<BusSelection>& selection) override;
    void stop() override;
    void awaitIdle() override;
    std::optional<std::string> savedScan() const override;
    CompareReply compare(const std::string& savedScanText) override;

    // The bus's port is refused for `reason`: its scans fail as the engine's do.
    void refusePort(std::size_t bus, std::string reason);

    // Holds every operation after its first step until release().
    void hold();
    void release();
    std::function<void()> pause = [] {};

    // What the page asked, for the tests to see.
    std::vector<ScanRequest> scans;
    std::vector<std::vector<BusSelection>> updates;
    int stops = 0;

private:
    // Marks `buses` busy, or refuses naming the first that is.
    Admission claim(const std::vector<std::size_t>& buses);
    void run(std::vector<std::size_t> buses, std::function<void(std::size_t bus)> work);
    void waitWhileHeld();
    void scanBus(std::size_t bus, std::optional<NetAdrRange> bootloaders);
    void updateBus(std::size_t bus, const std::vector<SerialNo>& serialNos, const LoadedImage& image);
    bool stopped() const;

    std::vector<SiteBus> buses_;
    std::vector<std::vector<Controller>> found_;
    SiteEvents* events_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> busy_;
    std::vector<std::optional<std::vector<Controller>>> scanned_;
    std::vector<std::optional<std::string>> refused_;
    std::optional<LoadedImage> image_;
    std::vector<PlanRow> plan_;
    bool held_ = false;
    bool stopRequested_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace trovex::page
