#pragma once

#include "core/catalogue/catalogue.h"
#include "cli/console_log.h"
#include "core/window.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace trovex::cli {

// Where the console window reads and writes.
struct ConsoleStreams {
    std::ostream& log;  // the log view's lines
    bool logIsTerminal;
    std::ostream& err;  // error boxes, questions and the program's own notes
    std::istream& in;   // answers to questions
    bool inIsTerminal;
};

// What stands in for the operator at the window's boxes: the command's arguments.
struct ConsoleAnswers {
    bool yes = false;                  // every confirmation is answered Yes
    std::optional<std::string> input;  // the input box's entry; none cancels it
    std::optional<std::string> file;   // the file the open-file dialog gives; none cancels it
};

// The window seam on a console: the log view goes to a stream as it happens, error boxes
// to standard error with the system's reason, the input box and the open-file dialog are
// answered from the arguments, and a confirmation by --yes, else by the operator on a
// terminal; with no terminal to ask, it is refused. WriteLog appends to `logFile` when one
// is given. The fields start as the window's do.
class ConsoleWindow : public Window {
public:
    ConsoleWindow(ConsoleStreams streams, Language language, std::optional<std::filesystem::path> logFile);

    ConsoleAnswers answers;
    // Runs inside processMessages, where the window would handle a click.
    std::function<void()> onProcessMessages;

    // The port list holds `name` alone, selected.
    void usePort(const std::string& name);
    const std::vector<std::string>& ports() const { return ports_; }
    const std::vector<std::string>& logLines() const { return log_.lines(); }
    // The program's own one-line note on standard error, after the log's open line.
    void note(std::string_view text);
    // Text of the program's own on the log's stream, between the operations' lines.
    void aside(std::string_view text) { log_.aside(text); }
    // The text of the last error box since the last call, or empty.
    std::string takeLastError() { return std::exchange(lastError_, {}); }
    // Makes the log's open line final: the operation is over.
    void finishLog() { log_.settle(); }
    // Progress lines are drawn as `progress` says until endProgress.
    void showProgress(ProgressLine progress) { log_.showProgress(std::move(progress)); }
    void endProgress() { log_.endProgress(); }

    std::string checkNetAddrCaption() const { return checkNetAddrCaption_; }
    bool identifyVisible() const { return identifyVisible_; }

    // --- Window ---
    std::string text(TextId id) const override;

    void focusLog() override {}
    void clearLog() override { log_.clear(); }
    void addLine(std::string_view line) override { log_.add(line); }
    int lineCount() const override { return log_.count(); }
    std::string lastLine() const override { return log_.last(); }
    void replaceLastLine(std::string_view line) override { log_.replaceLast(line); }
    void deleteLastLine() override { log_.deleteLast(); }
    void beginUpdate() override {}
    void endUpdate() override {}

    void WriteLog(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;
    std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> openFile(const OpenFileRequest& request) override;

    void processMessages() override;

    std::string portName() const override { return portText_; }
    void clearPorts() override;
    void addPort(std::string_view name) override { ports_.emplace_back(name); }
    int portCount() const override { return static_cast<int>(ports_.size()); }
    void selectFirstPort() override;
    void focusPorts() override {}

    int netAdr() const override { return netAdr_; }
    void setNetAdr(int value) override;
    int serialNo() const override { return serialNo_; }
    void setSerialNo(int value) override;

    void setCheckNetAddrCaption(std::string_view caption) override { checkNetAddrCaption_ = caption; }
    // The console has no image button; its commands take the image as an argument.
    void setLoadImageCaption(std::string_view) override {}
    void setProgEnabled(bool) override {}
    std::string windowCaption() const override { return caption_; }
    void setWindowCaption(std::string_view caption) override { caption_ = caption; }

private:
    bool askOperator(std::string_view question);

    ConsoleStreams streams_;
    Language language_;
    std::optional<std::filesystem::path> logFile_;
    ConsoleLog log_;

    std::vector<std::string> ports_{"COM1"};
    std::string portText_ = "COM1";
    int netAdr_ = 0;
    int serialNo_ = 1;
    std::string checkNetAddrCaption_;
    bool identifyVisible_ = false;
    std::string caption_;
    std::string lastError_;
};

}  // namespace trovex::cli
