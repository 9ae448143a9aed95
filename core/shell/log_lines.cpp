/*
 * Cuts texts into lines and appends them to one vector, whose last element is the line that
 * replacing and deleting act on.
 */
#include "core/shell/log_lines.h"

namespace trovex {

std::vector<std::string> splitLogLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Skips the LF of a pair; otherwise "a\r\nb" would give an empty line between "a" and "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        lines.push_back(std::move(line));
        line.clear();
    }
    // What follows the last break is a line even when empty: "a\n" gives "a" and "", and an empty
    // text gives one empty line.
    lines.push_back(std::move(line));
    return lines;
}

// The span points into lines_, so it holds only until the next change to them.
std::span<const std::string> LogLines::add(std::string_view text) {
    std::vector<std::string> pieces = splitLogLines(text);
    const std::size_t first = lines_.size();
    for (std::string& piece : pieces) lines_.push_back(std::move(piece));
    return std::span<const std::string>(lines_).subspan(first);
}

std::span<const std::string> LogLines::replaceLast(std::string_view text) {
    deleteLast();
    return add(text);
}

bool LogLines::deleteLast() {
    if (lines_.empty()) return false;
    lines_.pop_back();
    return true;
}

}  // namespace trovex
