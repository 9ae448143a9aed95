#include "cli/bus_board.h"

#include "core/shell/terminal_text.h"

#include <algorithm>
#include <utility>

namespace trovex::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr std::string_view kEraseLine = "\r\x1b[2K";
constexpr std::string_view kEraseBelow = "\r\x1b[J";
constexpr std::string_view kNameGap = "  ";
constexpr std::string_view kHeldIndent = "  ";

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

}  // namespace

BusBoard::BusBoard(std::ostream& out, std::optional<std::size_t> width, std::function<Clock::time_point()> now)
    : out_(out), width_(width), now_(std::move(now)) {}

void BusBoard::begin(const std::vector<site::BusName>& buses) {
    const std::lock_guard lock(mutex_);
    names_.clear();
    for (const site::BusName& bus : buses) names_.push_back(terminalText(bus.shown()));
    states_.assign(buses.size(), BusWaiting{});
    transfers_.assign(buses.size(), std::nullopt);
    held_.assign(buses.size(), {});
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
    const std::lock_guard lock(mutex_);
    // A bus that never said it finished still has its lines printed.
    std::string above;
    for (std::size_t bus = 0; bus < held_.size(); ++bus) above += takeHeld(bus);
    redraw(above);
    drawnLines_ = 0;
    drawnAt_.reset();
}

void BusBoard::aside(std::string_view line) {
    const std::lock_guard lock(mutex_);
    redraw(terminalText(line) + "\n");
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

// From the top of the live lines: the block above, when there is one, then every live line.
void BusBoard::redraw(std::string_view above) {
    std::string screen;
    if (drawnLines_ > 0) screen += cursorUp(drawnLines_);
    if (!above.empty()) screen += std::string(kEraseBelow) + std::string(above);
    const std::vector<std::string> lines = liveLines();
    for (const std::string& line : lines) screen += std::string(kEraseLine) + line + "\n";
    out_ << screen << std::flush;
    drawnLines_ = lines.size();
    drawnAt_ = now_();
}

std::vector<std::string> BusBoard::liveLines() const {
    std::size_t nameColumns = 0;
    for (const std::string& name : names_) nameColumns = std::max(nameColumns, columnsOf(name));
    std::vector<std::string> lines;
    for (std::size_t bus = 0; bus < names_.size(); ++bus)
        lines.push_back(names_[bus] + std::string(nameColumns - columnsOf(names_[bus]), ' ') + std::string(kNameGap) +
                        busStateText(states_[bus]));
    lines.push_back(busesTotalText(states_));
    // The last column stays free: a line filling it would wrap on some terminals and push the
    // live lines down.
    if (width_ && *width_ > 0)
        for (std::string& line : lines) line = fitToColumns(line, *width_ - 1);
    return lines;
}

}  // namespace trovex::cli
