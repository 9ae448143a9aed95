#pragma once

#include "core/catalogue/catalogue.h"
#include "core/window.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovex {

// A Window for tests: records what the operations show and answers boxes from a
// script. Its fields start as the main window's do after start-up without a
// converter discovery: port list "COM1", address 0, serial number 1.
class RecordingWindow : public Window {
public:
    enum class BoxKind { Error, Confirm, Input, OpenFile };

    struct Box {
        BoxKind kind;
        std::string text;     // error/confirm text, input prompt, open-file title
        std::string detail;   // error detail, input default text, open-file filter
        std::string caption;  // input caption
    };

    // --- What the tests read and script ---
    std::vector<std::string> log;  // the log view's lines
    // Every line as it was added or put in place of the last one, in order, with the begin/end
    // update depth at that moment.
    struct ShownLine {
        std::string text;
        int updateDepth;
    };
    std::vector<ShownLine> shown;
    std::vector<std::string> logFile;  // texts given to WriteLog while logSwitch is on
    bool logSwitch = true;             // the check mark of "Write Log Info"
    std::vector<Box> boxes;
    std::vector<OpenFileRequest> openFileRequests;

    // Answers, taken front first. An empty queue answers Cancel / No.
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<std::string>> openFileAnswers;

    int processMessagesCount = 0;
    std::function<void()> onProcessMessages;  // runs inside processMessages, e.g. a click
    std::function<void()> onConfirm;          // runs while a question is shown, before its answer

    int focusLogCount = 0;
    int focusPortsCount = 0;
    int updateDepth = 0;  // begin/end update nesting

    std::vector<std::string> ports{"COM1"};
    std::string portText = "COM1";
    int portIndex = 0;  // -1: none selected

    std::string checkNetAddrCaption;
    std::string loadImageCaption;
    std::string caption;  // the window caption
    bool identifyVisible = false;
    bool progEnabled = false;

    RecordingWindow();

    Language language() const { return language_; }
    // Does what the language buttons do to the captions the seam can see.
    void switchLanguage(Language language);

    // --- Window ---
    std::string text(TextId id) const override;

    void focusLog() override;
    void clearLog() override;
    void addLine(std::string_view line) override;
    int lineCount() const override;
    std::string lastLine() const override;
    void replaceLastLine(std::string_view line) override;
    void deleteLastLine() override;
    void beginUpdate() override;
    void endUpdate() override;

    void WriteLog(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;
    std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> openFile(const OpenFileRequest& request) override;

    void processMessages() override;

    std::string portName() const override;
    void clearPorts() override;
    void addPort(std::string_view name) override;
    int portCount() const override;
    void selectFirstPort() override;
    void focusPorts() override;

    int netAdr() const override;
    void setNetAdr(int value) override;
    int serialNo() const override;
    void setSerialNo(int value) override;

    void setCheckNetAddrCaption(std::string_view caption) override;
    void setLoadImageCaption(std::string_view caption) override;
    void setProgEnabled(bool enabled) override;
    std::string windowCaption() const override;
    void setWindowCaption(std::string_view caption) override;

private:
    Language language_ = Language::English;
    int netAdr_ = 0;
    int serialNo_ = 1;
};

}  // namespace trovex
