#pragma once

#include "site/bus_events.h"
#include "cli/bus_status_text.h"
#include "cli/stop_announcement.h"
#include "cli/terminal_size.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::cli {

// The live view of a many-bus command on a terminal: one line per bus saying what it does, and
// a total line, redrawn in place. While they are drawn the board owns the terminal: a bus's log
// lines and notes are held until it finishes, then printed above the live lines as one block
// headed with its name, so no two buses' lines mix; the program's own lines, results for the same
// terminal and the first stop's announcement are printed above them at once.
// Progress redraws at most every 100 ms, a change of step at once; in between only a thread that
// waits for a stop runs, so waiting costs nothing. The terminal's size is read at each redraw:
// live lines are cut to its width, and there are no more of them than its height has room for
// (the busiest buses, a line counting the others, and the total).
class BusBoard final : public site::BusEvents {
public:
    using Clock = std::chrono::steady_clock;

    // The live lines go to `out`; the program's own lines to `notes` (standard error), which may
    // show on the same terminal.
    BusBoard(
        std::ostream& out, std::ostream& notes, std::function<TerminalSize()> size,
        std::function<Clock::time_point()> now = [] { return Clock::now(); });

    void begin(const std::vector<site::BusName>& buses) override;
    void busStarted(std::size_t bus) override;
    void busStatus(std::size_t bus, const site::BusStatus& status) override;
    void busProgress(std::size_t bus, const site::BusTransfer& transfer) override;
    void busLine(std::size_t bus, std::string_view line) override;
    void busNote(std::size_t bus, std::string_view line) override;
    void busFinished(std::size_t bus, const site::BusOutcome& outcome) override;
    // The last state stays on the screen as plain lines.
    void end() override;

    // A whole line of the program's own, about no bus in particular (a stop announced), printed on
    // `notes` above the live lines at once.
    void aside(std::string_view line);
    // A whole line for `stream`, which shows on the board's terminal (results on standard output):
    // written there as it stands, above the live lines.
    void asideOn(std::ostream& stream, std::string_view line);

private:
    // Where the transfer being shown started, on its bus's serial clock.
    struct TransferStart {
        int serialNo;
        std::size_t position;
        SerialFacility::Clock::time_point at;
    };

    // These run with the mutex held.
    void show(std::size_t bus, BusState state);
    std::string takeHeld(std::size_t bus);
    void printAbove(std::string_view text, std::ostream& stream);
    void redraw(std::string_view above = {}, std::ostream* aboveOn = nullptr);
    std::vector<std::string> liveLines(const TerminalSize& size) const;
    std::vector<bool> busesShown(std::size_t room) const;

    std::mutex mutex_;
    std::ostream& out_;
    std::ostream& notes_;
    std::function<TerminalSize()> size_;
    std::function<Clock::time_point()> now_;
    std::vector<std::string> names_;
    std::vector<BusState> states_;
    std::vector<std::optional<TransferStart>> transfers_;
    std::vector<std::vector<std::string>> held_;  // each bus's lines until it finishes
    bool drawn_ = false;                          // from begin to end
    std::size_t drawnLines_ = 0;                  // live lines on the screen, above the cursor
    std::optional<Clock::time_point> drawnAt_;
    // From begin to end. Last, so that its thread, which prints through the board, ends first.
    std::optional<StopAnnouncementWatch> stopWatch_;
};

}  // namespace trovex::cli
