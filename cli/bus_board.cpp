#include "cli/bus_board.h"

#include "core/shell/terminal_text.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace trovex::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr std::string_view kEraseLine = "\r\x1b[2K";
constexpr std::string_view kEraseBelow = "\r\x1b[J";
constexpr std::string_view kNameGap = "  ";
constexpr std::string_view kHeldIndent = "  ";
// The rows the live lines leave free: for the lines printed above them, and the one the cursor
// waits on below.
constexpr std::size_t kRowsLeftFree = 4;

std::string cursorUp(std::size_t lines) { return "\x1b[" + std::to_string(lines) + "A"; }

// A progress moving on keeps its bus where it is; anything else is a change of step.
bool sameStep(const BusState& shown, const BusState& next) {
    if (const auto* before = std::get_if<BusTransferPace>(&shown))
        if (const auto* after = std::get_if<BusTransferPace>(&next))
            return before->transfer.position == after->transfer.position &&
                   before->transfer.serialNo == after->transfer.serialNo;
    if (const auto* before = std::get_if<site::BusStatus>(&shown))
        if (const auto* after = std::get_if<site::BusStatus>(&next)) return before->phase == after->phase;
    return false;
}

// How many live lines a screen of `rows` rows has room for: the total line at least. Lines
// beyond the screen's height would go into the scrollback at every redraw, as the cursor cannot
// go back up to them.
std::size_t liveLinesIn(std::size_t rows) { return rows > kRowsLeftFree ? rows - kRowsLeftFree : 1; }

}  // namespace

BusBoard::BusBoard(std::ostream& out, std::ostream& notes, std::function<TerminalSize()> size,
                   std::function<Clock::time_point()> now)
    : out_(out), notes_(notes), size_(std::move(size)), now_(std::move(now)) {}

void BusBoard::begin(const std::vector<site::BusName>& buses) {
    // The signal handler may not touch the terminal while the live lines are drawn.
    stopWatch_.emplace([this](std::string_view line) { aside(line); });
    const std::lock_guard lock(mutex_);
    names_.clear();
    for (const site::BusName& bus : buses) names_.push_back(terminalText(bus.shown()));
    states_.assign(buses.size(), BusWaiting{});
    transfers_.assign(buses.size(), std::nullopt);
    held_.assign(buses.size(), {});
    drawn_ = true;
    drawnLines_ = 0;
    redraw();
}

void BusBoard::busStarted(std::size_t bus) {
    const std::lock_guard lock(mutex_);
    show(bus, BusStarting{});
}

void BusBoard::busStatus(std::size_t bus, const site::BusStatus& status) {
    const std::lock_guard lock(mutex_);
    show(bus, status);
}

void BusBoard::busProgress(std::size_t bus, const site::BusTransfer& transfer) {
    const std::lock_guard lock(mutex_);
    std::optional<TransferStart>& start = transfers_.at(bus);
    if (!start || start->serialNo != transfer.serialNo || start->position != transfer.position)
        start = TransferStart{transfer.serialNo, transfer.position, transfer.at};
    show(bus, BusTransferPace{transfer, std::chrono::duration<double>(transfer.at - start->at).count()});
}

void BusBoard::busLine(std::size_t bus, std::string_view line) {
    const std::lock_guard lock(mutex_);
    held_.at(bus).push_back(terminalLine(line));
}

void BusBoard::busNote(std::size_t bus, std::string_view line) { busLine(bus, line); }

void BusBoard::busFinished(std::size_t bus, const site::BusOutcome& outcome) {
    const std::lock_guard lock(mutex_);
    states_.at(bus) = outcome;
    redraw(takeHeld(bus));
}

void BusBoard::end() {
    {
        const std::lock_guard lock(mutex_);
        // A bus that never said it finished still has its lines printed.
        std::string above;
        for (std::size_t bus = 0; bus < held_.size(); ++bus) above += takeHeld(bus);
        redraw(above);
        drawn_ = false;
        drawnLines_ = 0;
        drawnAt_.reset();
    }
    // Unlocked, as its thread may be printing: a stop handed over meanwhile comes below the last
    // state, before the command writes on.
    stopWatch_.reset();
}

void BusBoard::aside(std::string_view line) {
    const std::lock_guard lock(mutex_);
    printAbove(terminalText(line) + "\n", notes_);
}

void BusBoard::asideOn(std::ostream& stream, std::string_view line) {
    const std::lock_guard lock(mutex_);
    printAbove(std::string(line) + "\n", stream);
}

void BusBoard::show(std::size_t bus, BusState state) {
    const bool moveOnly = sameStep(states_.at(bus), state);
    states_[bus] = std::move(state);
    if (moveOnly && drawnAt_ && now_() - *drawnAt_ < kRedrawEvery) return;
    redraw();
}

// The bus's held lines as one block under its name, and none held any more.
std::string BusBoard::takeHeld(std::size_t bus) {
    std::string block;
    if (held_[bus].empty()) return block;
    block = names_[bus] + ":\n";
    for (const std::string& line : held_[bus]) block += std::string(kHeldIndent) + line + "\n";
    held_[bus].clear();
    return block;
}

// Above the live lines while they are drawn; otherwise where the cursor stands.
void BusBoard::printAbove(std::string_view text, std::ostream& stream) {
    if (drawn_)
        redraw(text, &stream);
    else
        stream << text << std::flush;
}

// From the top of the live lines: the text above, when there is one (on `aboveOn`, the board's
// own stream when none), then every live line for the terminal's size now.
void BusBoard::redraw(std::string_view above, std::ostream* aboveOn) {
    std::string screen;
    if (drawnLines_ > 0) screen += cursorUp(drawnLines_);
    if (!above.empty()) {
        screen += kEraseBelow;
        if (aboveOn && aboveOn != &out_) {
            // Both streams show on one terminal: each is flushed before the other goes on.
            out_ << screen << std::flush;
            *aboveOn << above << std::flush;
            screen.clear();
        } else {
            screen += above;
        }
    }
    const std::vector<std::string> lines = liveLines(size_());
    for (const std::string& line : lines) screen += std::string(kEraseLine) + line + "\n";
    // Fewer lines than before (the terminal got smaller): those left below go.
    if (above.empty() && lines.size() < drawnLines_) screen += kEraseBelow;
    out_ << screen << std::flush;
    drawnLines_ = lines.size();
    drawnAt_ = now_();
}

std::vector<std::string> BusBoard::liveLines(const TerminalSize& size) const {
    std::size_t nameColumns = 0;
    for (const std::string& name : names_) nameColumns = std::max(nameColumns, columnsOf(name));
    const std::size_t room = size.rows ? liveLinesIn(*size.rows) : names_.size() + 1;
    const std::vector<bool> shown = busesShown(room);
    std::vector<std::string> lines;
    std::vector<BusState> others;
    for (std::size_t bus = 0; bus < names_.size(); ++bus) {
        if (!shown[bus]) {
            others.push_back(states_[bus]);
            continue;
        }
        lines.push_back(names_[bus] + std::string(nameColumns - columnsOf(names_[bus]), ' ') + std::string(kNameGap) +
                        busStateText(states_[bus]));
    }
    if (!others.empty() && room >= 2) lines.push_back(moreBusesText(others));
    lines.push_back(busesTotalText(states_));
    // The last column stays free: a line filling it would wrap on some terminals and push the
    // live lines down.
    if (size.columns && *size.columns > 0)
        for (std::string& line : lines) line = fitToColumns(line, *size.columns - 1);
    return lines;
}

// Which buses have a live line of their own on `room` lines: every one when they fit with the
// total line; otherwise the busiest, each kind in bus order, with a line left to count the others.
std::vector<bool> BusBoard::busesShown(std::size_t room) const {
    if (names_.size() < room) return std::vector<bool>(names_.size(), true);
    std::vector<std::size_t> buses(names_.size());
    std::iota(buses.begin(), buses.end(), std::size_t{0});
    std::stable_sort(buses.begin(), buses.end(),
                     [this](std::size_t a, std::size_t b) { return busyness(states_[a]) < busyness(states_[b]); });
    std::vector<bool> shown(names_.size(), false);
    for (std::size_t i = 0; i + 2 < room; ++i) shown[buses[i]] = true;
    return shown;
}

}  // namespace trovex::cli
