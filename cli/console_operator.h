#pragma once

#include "cli/console_log.h"
#include "core/catalogue/catalogue.h"
#include "core/operator.h"
#include "site/step_operator.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trovex::cli {

// Where the console operator reads and writes.
struct ConsoleStreams {
    std::ostream& log;  // the log view's lines
    bool logIsTerminal;
    std::ostream& err;  // error boxes, questions and the program's own notes
    std::istream& in;   // answers to questions
    bool inIsTerminal;
};

// What stands in for the person at the boxes: the command's arguments.
struct ConsoleAnswers {
    bool yes = false;  // every confirmation is answered Yes
};

// The operator on a console: the log view goes to a stream as it happens, error boxes to
// standard error with the system's reason, and a confirmation is answered by --yes, else by the
// person at a terminal; with no terminal to ask, it is refused. The console has no input box
// nor open-file dialog: its commands take the address and the file as arguments. addLogFileLine
// appends to `logFile` when one is given.
class ConsoleOperator : public site::StepOperator {
public:
    ConsoleOperator(ConsoleStreams streams, Language language, std::optional<std::filesystem::path> logFile);

    ConsoleAnswers answers;

    // Progress is drawn by `bar` until transferEnds.
    void drawProgressWith(ProgressBar bar) { log_.drawProgressWith(std::move(bar)); }
    // On a terminal, `note` beside the open line until it changes, as a time left.
    void besideOpenLine(std::string_view note) { log_.besideOpen(note); }

    // --- StepOperator ---
    const std::vector<std::string>& logLines() const override { return log_.lines(); }
    // The program's own one-line note on standard error, after the log's open line.
    void note(std::string_view text) override;
    // Text of the program's own on the log's stream, between the operations' lines.
    void aside(std::string_view text) override { log_.aside(text); }
    void finishLog() override { log_.settle(); }
    // The transfer's progress is drawn by a progress bar on the serial's clock.
    void transferStarts(const site::TransferPlace& place, const SerialFacility& serial) override;
    void transferEnds() override { log_.endProgress(); }

    // --- Operator ---
    std::string text(TextId id) const override;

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
    void showProgress(const Progress& progress) override {
        log_.showProgress(nextProgressStep(*this, progress), progress);
    }

    void addLogFileLine(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;

    // Nothing waits for a console between the lines: a stop comes as a signal.
    void processMessages() override {}

private:
    bool askOperator(std::string_view question);

    ConsoleStreams streams_;
    Language language_;
    std::optional<std::filesystem::path> logFile_;
    ConsoleLog log_;
};

}  // namespace trovex::cli
