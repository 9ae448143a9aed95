/*
 * Heads each line with its bus's text and writes it under one mutex, which also guards the list of
 * buses.
 */
#include "cli/tagged_bus_lines.h"

#include "core/shell/terminal_text.h"

namespace trovex::cli {

void TaggedBusLines::begin(const std::vector<site::BusName>& buses) {
    const std::lock_guard lock(mutex_);
    buses_ = buses;
}

void TaggedBusLines::write(std::ostream& out, std::size_t bus, std::string_view line) {
    const std::lock_guard lock(mutex_);
    // at() throws for a bus that begin did not list, so begin must come first.
    out << terminalText(buses_.at(bus).shown()) << '\t' << terminalLine(line) << '\n' << std::flush;
}

}  // namespace trovex::cli
