#pragma once

#include "core/catalogue/catalogue.h"
#include "core/shell/final_lines.h"
#include "link/serial_facility.h"
#include "site/bus_events.h"
#include "site/site_sinks.h"
#include "site/step_operator.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::site {

// The operator of one bus of a site, on the bus's own thread. Its log lines, once final, and its
// notes and error boxes go whole to the bus events, as a console off a terminal writes them;
// nobody is asked (the site's one question is asked before), so every confirmation is Yes; its
// log file lines go to the site's log file headed with its port; each transfer's progress goes
// to the bus events as values.
class BusOperator final : public StepOperator {
public:
    BusOperator(std::size_t bus, const std::string& port, BusEvents& events, SiteSinks& sinks,
                const SerialFacility& serial, Language language);
    ~BusOperator() override { finishLog(); }
    BusOperator(const BusOperator&) = delete;
    BusOperator& operator=(const BusOperator&) = delete;

    // --- StepOperator ---
    const std::vector<std::string>& logLines() const override { return log_.lines(); }
    void note(std::string_view text) override;
    void aside(std::string_view text) override;
    void finishLog() override { log_.settle(); }
    void transferStarts(const TransferPlace& place, const SerialFacility& serial) override;
    void transferEnds() override { log_.endProgressSteps(); }

    // --- Operator ---
    std::string text(TextId id) const override { return std::string(catalogue::message(id, language_)); }
    void focusLog() override {}
    void clearLog() override { log_.clear(); }
    void addLine(std::string_view line) override { log_.add(line); }
    void addDeviceLine(std::string_view lead, std::string_view deviceText) override {
        log_.addDeviceLine(lead, deviceText);
    }
    int lineCount() const override { return log_.count(); }
    std::string lastLine() const override { return log_.last(); }
    void replaceLastLine(std::string_view line) override { log_.replaceLast(line); }
    void deleteLastLine() override { log_.deleteLast(); }
    void beginUpdate() override {}
    void endUpdate() override {}
    void showProgress(const Progress& progress) override;
    void addLogFileLine(std::string_view text) override { sinks_.logFileLine(port_, text); }
    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view) override;
    void processMessages() override {}

private:
    // Each line of `text` as a note of the bus.
    void noteLines(std::string_view text);

    std::size_t bus_;
    std::string port_;
    BusEvents& events_;
    SiteSinks& sinks_;
    const SerialFacility* clock_;
    Language language_;
    FinalLines log_;
    BusTransfer transfer_;
};

}  // namespace trovex::site
