/*
 * Keeps a main window's state in plain fields, so tests can run operations against it and inspect
 * the result. Log calls edit `log` while `shown` only grows, so lines later deleted or replaced
 * can still be checked. Boxes are recorded first and then answered from queues, and the port list,
 * address and serial number follow simple rules of selection and clamping.
 */
#include "tests/support/recording_window.h"

#include "core/shell/field_rules.h"
#include "core/shell/log_lines.h"

#include <algorithm>

namespace trovex {
namespace {

template <typename Answer>
Answer takeAnswer(std::deque<Answer>& answers, Answer whenEmpty) {
    if (answers.empty()) {
        return whenEmpty;
    }
    // The answer is moved out before pop_front, which destroys the queue's front element.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

// The captions must match the initial English here, because switchLanguage(English) on a new
// window returns without setting them.
RecordingWindow::RecordingWindow()
    : checkNetAddrCaption(catalogue::caption("btCheckNetAddr", Language::English)),
      loadImageCaption(catalogue::caption("btLoadImage", Language::English)),
      caption(catalogue::caption("TfmMain", Language::English)) {}

void RecordingWindow::switchLanguage(Language language) {
    // Choosing the current language again keeps captions set through the setters; a real switch
    // overwrites them with the catalogue's.
    if (language == language_) {
        return;
    }
    language_ = language;
    checkNetAddrCaption = catalogue::caption("btCheckNetAddr", language);
    loadImageCaption = catalogue::caption("btLoadImage", language);
    caption = catalogue::caption("TfmMain", language);
}

std::string RecordingWindow::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

void RecordingWindow::focusLog() { ++focusLogCount; }

void RecordingWindow::clearLog() { log.clear(); }

void RecordingWindow::addLine(std::string_view line) {
    for (auto& piece : splitLogLines(line)) {
        // `shown` takes its copy first, since the next line moves the text out of `piece`.
        shown.push_back({piece, updateDepth});
        log.push_back(std::move(piece));
    }
}

int RecordingWindow::lineCount() const { return static_cast<int>(log.size()); }

std::string RecordingWindow::lastLine() const { return log.empty() ? std::string{} : log.back(); }

void RecordingWindow::replaceLastLine(std::string_view line) {
    // On an empty log this only adds. Otherwise one line goes, though the replacement may split
    // into several.
    if (!log.empty()) {
        log.pop_back();
    }
    addLine(line);
}

void RecordingWindow::deleteLastLine() {
    if (!log.empty()) {
        log.pop_back();
    }
}

void RecordingWindow::beginUpdate() { ++updateDepth; }

void RecordingWindow::endUpdate() { --updateDepth; }

void RecordingWindow::WriteLog(std::string_view text) {
    if (logSwitch) {
        logFile.emplace_back(text);
    }
}

void RecordingWindow::showError(std::string_view text, std::string_view detail) {
    boxes.push_back({BoxKind::Error, std::string(text), std::string(detail), {}});
}

bool RecordingWindow::confirm(std::string_view text) {
    boxes.push_back({BoxKind::Confirm, std::string(text), {}, {}});
    // The box is already listed when the callback runs, and the answer is taken afterwards, so the
    // callback can inspect the question and queue its reply.
    if (onConfirm) {
        onConfirm();
    }
    return takeAnswer(confirmAnswers, false);
}

std::optional<std::string> RecordingWindow::inputBox(std::string_view caption, std::string_view prompt,
                                                     std::string_view defaultText) {
    boxes.push_back({BoxKind::Input, std::string(prompt), std::string(defaultText), std::string(caption)});
    return takeAnswer(inputAnswers, std::optional<std::string>{});
}

std::optional<std::string> RecordingWindow::openFile(const OpenFileRequest& request) {
    boxes.push_back({BoxKind::OpenFile, request.title, request.filter, {}});
    openFileRequests.push_back(request);
    return takeAnswer(openFileAnswers, std::optional<std::string>{});
}

void RecordingWindow::processMessages() {
    ++processMessagesCount;
    if (onProcessMessages) {
        onProcessMessages();
    }
}

std::string RecordingWindow::portName() const { return portText; }

// Adding ports afterwards selects nothing: portName stays empty and the index -1 until
// selectFirstPort is called.
void RecordingWindow::clearPorts() {
    ports.clear();
    portText.clear();
    portIndex = -1;
}

void RecordingWindow::addPort(std::string_view name) { ports.emplace_back(name); }

int RecordingWindow::portCount() const { return static_cast<int>(ports.size()); }

void RecordingWindow::selectFirstPort() {
    // With no ports the selection is left as it was, which after clearPorts means none.
    if (!ports.empty()) {
        portIndex = 0;
        portText = ports.front();
    }
}

void RecordingWindow::focusPorts() { ++focusPortsCount; }

int RecordingWindow::netAdr() const { return netAdr_; }

void RecordingWindow::setNetAdr(int value) {
    const int clamped = std::clamp(value, netAdrMin, netAdrMax);
    // The clamped value is compared, so going past a limit while already at it changes nothing and
    // keeps a caption set by setCheckNetAddrCaption.
    if (clamped == netAdr_) {
        return;  // a spin edit reports no change when its value stays
    }
    netAdr_ = clamped;
    // The address decides both the button's caption, in the current language, and whether identify
    // is visible.
    const NetAdrCaption rule = netAdrCaption(netAdr_);
    checkNetAddrCaption = text(rule.caption);
    identifyVisible = rule.identifyVisible;
}

int RecordingWindow::serialNo() const { return serialNo_; }

void RecordingWindow::setSerialNo(int value) { serialNo_ = std::clamp(value, serialNoMin, serialNoMax); }

void RecordingWindow::setCheckNetAddrCaption(std::string_view caption) { checkNetAddrCaption = caption; }

void RecordingWindow::setLoadImageCaption(std::string_view caption) { loadImageCaption = caption; }

void RecordingWindow::setProgEnabled(bool enabled) { progEnabled = enabled; }

std::string RecordingWindow::windowCaption() const { return caption; }

void RecordingWindow::setWindowCaption(std::string_view caption) { this->caption = caption; }

}  // namespace trovex
