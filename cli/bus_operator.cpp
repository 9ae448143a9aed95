/*
 * Joins one bus's console operator to the shared bus events and site sinks: whole log and note
 * lines go out with the bus's index, log file lines with its port, and progress as values.
 */
#include "cli/bus_operator.h"

namespace trovex::cli {

BusOperatorStreams::BusOperatorStreams(std::size_t bus, BusEvents& events)
    : log([bus, &events](std::string_view line) { events.busLine(bus, line); }),
      err([bus, &events](std::string_view line) { events.busNote(bus, line); }) {}

// BusOperatorStreams is the base listed first, so log, err and in are already built when
// ConsoleOperator is handed them.
BusOperator::BusOperator(std::size_t bus, const std::string& port, BusEvents& events, SiteSinks& sinks,
                         SerialFacility& serial, Language language)
    : BusOperatorStreams(bus, events),
      ConsoleOperator({log, false, err, in, false}, language, std::nullopt),
      bus_(bus),
      port_(port),
      events_(events),
      sinks_(sinks),
      serial_(serial) {
    answers.yes = true;
}

void BusOperator::transferOf(int serialNo, std::size_t position, std::size_t count) {
    transfer_ = BusTransfer{.serialNo = serialNo, .position = position, .count = count, .progress = {}, .at = {}};
}

void BusOperator::showProgress(const Progress& progress) {
    ConsoleOperator::showProgress(progress);
    transfer_.progress = progress;
    // The time comes from the bus's serial clock, so differences between reports are on that
    // clock.
    transfer_.at = serial_.now();
    events_.busProgress(bus_, transfer_);
}

void BusOperator::addLogFileLine(std::string_view text) { sinks_.logFileLine(port_, text); }

}  // namespace trovex::cli
