#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// The lines a text shows as in the log view: every CR LF, LF or lone CR starts
// a new line, so "\r\nAvailable 2" is an empty line and then "Available 2".
std::vector<std::string> splitLogLines(std::string_view text);

// The log view's lines, kept in memory by every front end that keeps them: a text holding
// line breaks adds several lines, and replacing or deleting with no line is harmless.
class LogLines {
public:
    // The lines added, the last ones held.
    std::span<const std::string> add(std::string_view text);
    // Puts `text` in place of the last line; with none, it simply becomes the first.
    std::span<const std::string> replaceLast(std::string_view text);
    // False when there was no line.
    bool deleteLast();
    void clear() { lines_.clear(); }

    int count() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    // Empty when there is no line.
    std::string last() const { return lines_.empty() ? std::string{} : lines_.back(); }
    const std::vector<std::string>& all() const { return lines_; }
    // For a recorder whose tests set the lines a view starts with.
    std::vector<std::string>& all() { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace trovex
