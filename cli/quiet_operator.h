#pragma once

#include "core/operator.h"

#include <string>
#include <vector>

namespace trovex::cli {

// An operator that shows nothing: for an operation whose lines are not the command's (the
// discovery that picks the port). Texts come from `voice`, in its language; a question is
// answered No and a box's input cancelled.
class QuietOperator : public Operator {
public:
    explicit QuietOperator(const Operator& voice) : voice_(voice) {}

    std::string text(TextId id) const override { return voice_.text(id); }

    void focusLog() override {}
    void clearLog() override { lines_.clear(); }
    void addLine(std::string_view line) override { lines_.emplace_back(line); }
    int lineCount() const override { return static_cast<int>(lines_.size()); }
    std::string lastLine() const override { return lines_.empty() ? std::string{} : lines_.back(); }
    void replaceLastLine(std::string_view line) override {
        deleteLastLine();
        addLine(line);
    }
    void deleteLastLine() override {
        if (!lines_.empty()) lines_.pop_back();
    }
    void beginUpdate() override {}
    void endUpdate() override {}

    void WriteLog(std::string_view) override {}

    void showError(std::string_view, std::string_view) override {}
    bool confirm(std::string_view) override { return false; }
    std::optional<std::string> inputBox(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> openFile(const OpenFileRequest&) override { return std::nullopt; }

    void processMessages() override {}

private:
    const Operator& voice_;
    std::vector<std::string> lines_;
};

}  // namespace trovex::cli
