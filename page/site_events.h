#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::page {

// What a bus is doing, as its row on the page shows it.
struct BusActivity {
    enum class Phase {
        Idle,                // nothing asked of it yet
        Waiting,             // asked, waiting for a place among the buses worked at once
        Scanning,            // the serial-number search and the scans after it
        SeekingBootloaders,  // the direct scan in the loader link: `done` of `total` addresses
        Updating,            // its planned controllers, one after another
        Done,                // the last operation did all it was asked: `text` says what
        Failed,              // port refused or lost, scan cut short, an update failed: `text` says why
        Stopped,             // a stop ended it at its safe point
    };
    Phase phase = Phase::Idle;
    std::size_t done = 0;
    std::size_t total = 0;  // 0: no count to show
    std::string text;       // the outcome's one line: "3 of 4 updated", "port refused: No such port"

    bool busy() const {
        return phase == Phase::Waiting || phase == Phase::Scanning || phase == Phase::SeekingBootloaders ||
               phase == Phase::Updating;
    }
};

// One controller's transfer: `position` of `count` planned on its bus, `done` of `total` bytes,
// at `seconds` on the bus's own clock, from which the page draws the rate and the time left.
struct TransferProgress {
    int serialNo = 0;
    std::size_t position = 0;
    std::size_t count = 0;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double seconds = 0;
};

// A controller a scan found.
struct Controller {
    std::uint16_t serialNo = 0;
    std::optional<std::uint8_t> netAdr;  // none while its bootloader runs
    std::uint8_t type = 0;
    std::uint8_t fwMajor = 0;
    std::uint8_t fwMinor = 0;
    bool loader = false;                          // its bootloader runs
    std::vector<std::string> infoLines;           // UTF-8, as the controller keeps them
    std::optional<std::uint16_t> behindTorvoNet;  // the Torvo-Net converter whose sub-network listed it
};

// One controller's line in the update's summary.
struct UpdateResult {
    int serialNo = 0;
    std::string oldVersion;  // "-" when unknown
    std::string newVersion;  // "-" unless the update succeeded
    std::optional<std::uint8_t> wasAt;
    std::optional<std::uint8_t> nowAt;
    std::string result;  // "Firmware program successfully completed", "not updated: stopped"
    bool succeeded = false;
    std::optional<double> seconds;
};

// What the site engine tells the page while its buses work: `bus` is the bus's index in
// SiteControl::buses(). Calls come from the buses' own threads, several at once; those of one bus
// come in the order they happen.
class SiteEvents {
public:
    virtual ~SiteEvents() = default;

    virtual void busActivity(std::size_t bus, const BusActivity& activity) = 0;
    virtual void busProgress(std::size_t bus, const TransferProgress& progress) = 0;
    // One whole line of the bus's log, or (`note`) of the program's own about it: an error box's
    // text with its reason, as the console writes it on standard error.
    virtual void busLine(std::size_t bus, std::string_view line, bool note) = 0;
    // A completed scan's controllers, in the scan's order.
    virtual void busScanned(std::size_t bus, const std::vector<Controller>& controllers) = 0;
    // The summary of the bus's update, every controller of its plan.
    virtual void busUpdated(std::size_t bus, const std::vector<UpdateResult>& results) = 0;
};

}  // namespace trovex::page
