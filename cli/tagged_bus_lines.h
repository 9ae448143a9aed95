#pragma once

#include "site/bus_events.h"

#include <mutex>
#include <ostream>
#include <vector>

namespace trovex::cli {

// The buses' lines where no live view is drawn: each whole line headed with its bus's label (or
// port) and a tab, log lines on `log` and notes on `err`, in the order they come. Progress and
// status are for a live view and left out.
class TaggedBusLines : public site::BusEvents {
public:
    TaggedBusLines(std::ostream& log, std::ostream& err) : log_(log), err_(err) {}

    void begin(const std::vector<site::BusName>& buses) override;
    void busStarted(std::size_t) override {}
    void busStatus(std::size_t, const site::BusStatus&) override {}
    void busProgress(std::size_t, const site::BusTransfer&) override {}
    void busLine(std::size_t bus, std::string_view line) override { write(log_, bus, line); }
    void busNote(std::size_t bus, std::string_view line) override { write(err_, bus, line); }
    void busFinished(std::size_t, const site::BusOutcome&) override {}
    void end() override {}

private:
    void write(std::ostream& out, std::size_t bus, std::string_view line);

    std::ostream& log_;
    std::ostream& err_;
    std::mutex mutex_;
    std::vector<site::BusName> buses_;
};

}  // namespace trovex::cli
