/*
 * Passes what an operation tells its operator on to the bus events, tagged with the index of the
 * bus. Log lines collect in the log and reach the events through the callback given to it, while
 * notes, asides and error boxes go there directly, split into lines. These therefore settle the
 * log first, which keeps the order in which things were said.
 */
#include "site/bus_operator.h"

#include "core/shell/progress_lines.h"

namespace trovex::site {
namespace {

// Calls `line` for each line of `text`, split at its line ends, as a text written and ended
// with a line end gives them: a last line without one counts, an empty text is one empty line.
template <typename LineHandler>
void eachLine(std::string_view text, const LineHandler& line) {
    // "a\nb\n" gives "a" and "b", without an empty third line; "a\n\nb" gives "a", "" and "b".
    // Without a line end, substr takes all the rest.
    for (;;) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
        if (text.empty()) return;
    }
}

}  // namespace

// The log's callback holds a reference to the events, and the destructor still settles the log, so
// the events must outlive this object.
BusOperator::BusOperator(std::size_t bus, const std::string& port, BusEvents& events, SiteSinks& sinks,
                         const SerialFacility& serial, Language language)
    : bus_(bus),
      port_(port),
      events_(events),
      sinks_(sinks),
      clock_(&serial),
      language_(language),
      log_([bus, &events](std::string_view line) { events.busLine(bus, line); }) {}

void BusOperator::note(std::string_view text) {
    log_.settle();
    noteLines("trovex: " + std::string(text));
}

void BusOperator::aside(std::string_view text) {
    log_.settle();
    eachLine(text, [this](std::string_view line) { events_.busLine(bus_, line); });
}

// The clock is a pointer so that it can change here to the transfer's own facility, which must
// then stay alive while progress is reported.
void BusOperator::transferStarts(const TransferPlace& place, const SerialFacility& serial) {
    clock_ = &serial;
    transfer_ = BusTransfer{.serialNo = place.serialNo, .position = place.position, .count = place.count, .progress = {}, .at = {}};
    log_.keepProgressSteps();
}

// The log gets the progress as a step, the events get it as values stamped with the serial clock;
// serial number and place stay as transferStarts set them.
void BusOperator::showProgress(const Progress& progress) {
    log_.showProgress(nextProgressStep(*this, progress), progress);
    transfer_.progress = progress;
    transfer_.at = clock_->now();
    events_.busProgress(bus_, transfer_);
}

void BusOperator::showError(std::string_view text, std::string_view detail) {
    log_.settle();
    std::string box(text);
    if (!detail.empty()) box += " (" + std::string(detail) + ")";
    noteLines(box);
}

bool BusOperator::confirm(std::string_view) {
    log_.settle();
    return true;
}

void BusOperator::noteLines(std::string_view text) {
    eachLine(text, [this](std::string_view line) { events_.busNote(bus_, line); });
}

}  // namespace trovex::site
