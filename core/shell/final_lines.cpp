/*
 * Stores each line in lines_ first and passes it to the handler from there, with open_ telling
 * whether the last stored line is still held back. Every path that adds a line calls settle first,
 * so the handler gets lines in log order. deleteLast and clear drop a held-back line unseen.
 */
#include "core/shell/final_lines.h"

namespace trovex {
namespace {

constexpr int kStepPercent = 10;

}  // namespace

FinalLines::FinalLines(LineHandler line) : line_(std::move(line)) {}

void FinalLines::add(std::string_view text) { addOpening(text, std::nullopt); }

void FinalLines::addDeviceLine(std::string_view lead, std::string_view deviceText) {
    settle();
    const std::string line = std::string(lead).append(deviceText);
    lines_.add(line);
    line_(line);
}

void FinalLines::replaceLast(std::string_view text) {
    deleteLast();
    add(text);
}

void FinalLines::deleteLast() {
    if (!lines_.deleteLast()) return;
    open_ = false;
}

void FinalLines::clear() {
    open_ = false;
    lines_.clear();
}

void FinalLines::showProgress(const ProgressStep& step, const Progress& progress) {
    if (step.replacesLast) deleteLast();
    addOpening(step.line, progress);
}

void FinalLines::settle() {
    if (!open_) return;
    open_ = false;
    if (!openHandedOn_) line_(lines_.last());
}

void FinalLines::addOpening(std::string_view text, const std::optional<Progress>& progress) {
    settle();
    const std::span<const std::string> added = lines_.add(text);
    // splitLogLines yields at least one piece even for an empty text, so size() - 1 cannot wrap.
    for (const std::string& line : added.first(added.size() - 1)) line_(line);
    open_ = true;
    openHandedOn_ = false;
    if (!progress || !lastStep_) return;
    // Steps start at -1, so 0 % (step 0) is handed on; 9 % is still step 0 and waits, 10 % is step
    // 1.
    const int step = progressPercent(*progress) / kStepPercent;
    if (step <= *lastStep_) return;
    lastStep_ = step;
    line_(lines_.last());
    // Keeps settle from handing the same line on twice.
    openHandedOn_ = true;
}

}  // namespace trovex
