/*
 * Puts a bus's state into words for its live line and for the lines that count several buses.
 * busStateText visits the variant and hands each alternative to its own wording, while the total
 * and the "more" line share countsText, which sorts states into kinds with kindOf. busyness uses
 * the same kinds to rank buses. The column functions measure and cut UTF-8 text by characters, not
 * bytes. Nothing here keeps state between calls.
 */
#include "cli/bus_status_text.h"

#include "cli/transfer_pace.h"
#include "core/shell/progress_lines.h"

#include <array>
#include <optional>
#include <type_traits>

namespace trovex::cli {
namespace {

std::string countText(std::string_view what, const site::BusStatus& status) {
    std::string text(what);
    // A total of 0 leaves the words alone, with no "0/0"; 17 done of 27 gives "scanning 17/27", to
    // which statusText adds " windows".
    if (status.total > 0) text += " " + std::to_string(status.done) + "/" + std::to_string(status.total);
    return text;
}

std::string statusText(const site::BusStatus& status) {
    switch (status.phase) {
        case site::BusStatus::Phase::Scanning:
            return status.total > 0 ? countText("scanning", status) + " windows" : "scanning";
        case site::BusStatus::Phase::SeekingBootloaders:
            return countText("seeking bootloaders", status);
        case site::BusStatus::Phase::Updating:
            return "updating";
    }
    return {};
}

std::string transferText(const BusTransferPace& shown) {
    const site::BusTransfer& transfer = shown.transfer;
    std::string text = "S/N " + std::to_string(transfer.serialNo) + " " + std::to_string(transfer.position) + " of " +
                       std::to_string(transfer.count) + ", " + std::to_string(progressPercent(transfer.progress)) +
                       " %";
    // When transferPace has nothing to tell, the text ends after the percentage.
    if (const std::optional<std::string> pace = transferPace(transfer.progress, shown.seconds)) text += " " + *pace;
    return text;
}

std::string outcomeText(const site::BusOutcome& outcome) {
    switch (outcome.kind) {
        case site::BusOutcome::Kind::Done:
            return outcome.text.empty() ? "done" : outcome.text;
        case site::BusOutcome::Kind::Failed:
            return outcome.text.empty() ? "failed" : "failed: " + outcome.text;
        case site::BusOutcome::Kind::Stopped:
            return outcome.text.empty() ? "stopped" : "stopped: " + outcome.text;
    }
    return {};
}

// The kinds the total line counts, in the order it names them.
enum class Kind { Waiting, Starting, Scanning, Updating, Done, Failed, Stopped };
// Indexed by the value of Kind, so names and enumerators must keep the same order and number.
constexpr std::array<std::string_view, 7> kKindNames{"waiting", "starting", "scanning", "updating",
                                                     "done",    "failed",   "stopped"};

// A bus is updating both while a transfer is shown and in the Updating phase around it; seeking
// bootloaders counts as scanning.
Kind kindOf(const BusState& state) {
    if (std::holds_alternative<BusWaiting>(state)) return Kind::Waiting;
    if (std::holds_alternative<BusStarting>(state)) return Kind::Starting;
    if (std::holds_alternative<BusTransferPace>(state)) return Kind::Updating;
    if (const auto* status = std::get_if<site::BusStatus>(&state))
        return status->phase == site::BusStatus::Phase::Updating ? Kind::Updating : Kind::Scanning;
    // The outcome is the one alternative left here. A new alternative in BusState needs its own
    // test above, or std::get throws.
    switch (std::get<site::BusOutcome>(state).kind) {
        case site::BusOutcome::Kind::Done:
            return Kind::Done;
        case site::BusOutcome::Kind::Failed:
            return Kind::Failed;
        case site::BusOutcome::Kind::Stopped:
            return Kind::Stopped;
    }
    return Kind::Done;
}

// ": 1 scanning, 1 updating, 1 done", the empty kinds left out.
std::string countsText(const std::vector<BusState>& states) {
    std::array<std::size_t, kKindNames.size()> counts{};
    for (const BusState& state : states) ++counts[static_cast<std::size_t>(kindOf(state))];
    std::string text;
    // The colon goes before the first kind that is counted and commas before the rest, so an empty
    // list gives "0 buses" with no colon.
    const char* separator = ": ";
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        if (counts[kind] == 0) continue;
        text += separator + std::to_string(counts[kind]) + " " + std::string(kKindNames[kind]);
        separator = ", ";
    }
    return text;
}

// In UTF-8 the bytes after a character's first have 10 as their top bits: for C3 A9 the mask gives
// C0, then 80, so the second byte continues the first.
bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string busStateText(const BusState& state) {
    return std::visit(
        [](const auto& shown) -> std::string {
            using Shown = std::decay_t<decltype(shown)>;
            if constexpr (std::is_same_v<Shown, BusWaiting>)
                return "waiting";
            else if constexpr (std::is_same_v<Shown, BusStarting>)
                return "starting";
            else if constexpr (std::is_same_v<Shown, site::BusStatus>)
                return statusText(shown);
            else if constexpr (std::is_same_v<Shown, BusTransferPace>)
                return transferText(shown);
            else
                return outcomeText(shown);
        },
        state);
}

std::string busesTotalText(const std::vector<BusState>& states) {
    return std::to_string(states.size()) + (states.size() == 1 ? " bus" : " buses") + countsText(states);
}

std::string moreBusesText(const std::vector<BusState>& states) {
    return "and " + std::to_string(states.size()) + " more" + countsText(states);
}

// The lower number is the busier bus; all three outcomes rank alike at 4.
int busyness(const BusState& state) {
    switch (kindOf(state)) {
        case Kind::Updating:
            return 0;
        case Kind::Scanning:
            return 1;
        case Kind::Starting:
            return 2;
        case Kind::Waiting:
            return 3;
        case Kind::Done:
        case Kind::Failed:
        case Kind::Stopped:
            break;
    }
    return 4;
}

std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (const char byte : text)
        if (!continuesCharacter(byte)) ++columns;
    return columns;
}

std::string fitToColumns(std::string_view text, std::size_t columns) {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are passed over before the limit is tested, so the last character
        // kept stays whole. With 2 columns, the bytes 61 C3 B1 62 are cut before 62, leaving three
        // bytes and two characters.
        if (continuesCharacter(text[i])) continue;
        if (taken == columns) return std::string(text.substr(0, i));
        ++taken;
    }
    return std::string(text);
}

}  // namespace trovex::cli
