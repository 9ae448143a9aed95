#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::test {

// A terminal's screen, for what a live view draws: CR, LF (as the terminal's CR LF), cursor up
// (ESC [ n A, which stops at the screen's top row), erase the line (ESC [ 2 K) and erase below
// (ESC [ J). A screen of `rows` rows (endless when none) sends its top row to the scrollback
// when a line end comes on its last. Columns count bytes, and no line wraps.
class VirtualTerminal {
public:
    explicit VirtualTerminal(std::optional<std::size_t> rows = std::nullopt) : height_(rows) {}

    // Shows `printed`; false, and nothing more shown from then on, at a control sequence it does
    // not know (see unknownSequenceAt).
    bool print(std::string_view printed) {
        for (std::size_t i = 0; i < printed.size() && !unknownAt_; ++i) {
            const char c = printed[i];
            if (c == '\r') {
                column_ = 0;
            } else if (c == '\n') {
                lineEnd();
            } else if (c == '\x1b') {
                const std::size_t end = printed.find_first_of("AKJ", i);
                const std::string_view sequence = printed.substr(i, end == std::string_view::npos ? end : end - i + 1);
                if (!obey(sequence)) unknownAt_ = printed_ + i;
                i += sequence.size() - 1;
            } else {
                put(c);
            }
        }
        printed_ += printed.size();
        return !unknownAt_;
    }

    // Where, among every byte printed, the first sequence it does not know stands.
    std::optional<std::size_t> unknownSequenceAt() const { return unknownAt_; }

    // The rows that went above the screen's top, oldest first.
    std::vector<std::string> scrollback() const { return {rows_.begin(), rows_.begin() + static_cast<long>(top_)}; }

    // The screen's rows, without the empty row the cursor waits on after the last line end.
    std::vector<std::string> screen() const {
        std::vector<std::string> shown(rows_.begin() + static_cast<long>(top_), rows_.end());
        if (!shown.empty() && shown.back().empty()) shown.pop_back();
        return shown;
    }

private:
    void lineEnd() {
        column_ = 0;
        if (++row_ == rows_.size()) rows_.emplace_back();
        if (height_ && row_ - top_ == *height_) ++top_;
    }

    bool obey(std::string_view sequence) {
        if (sequence == "\x1b[2K") {
            rows_[row_].clear();
        } else if (sequence == "\x1b[J") {
            rows_[row_].resize(column_);
            rows_.resize(row_ + 1);
        } else if (sequence.size() > 3 && sequence.substr(0, 2) == "\x1b[" && sequence.back() == 'A') {
            const std::size_t up = std::stoul(std::string(sequence.substr(2, sequence.size() - 3)));
            row_ = up > row_ - top_ ? top_ : row_ - up;
        } else {
            return false;
        }
        return true;
    }

    void put(char c) {
        std::string& text = rows_[row_];
        if (column_ < text.size())
            text[column_] = c;
        else
            text.append(column_ - text.size(), ' ').push_back(c);
        ++column_;
    }

    std::optional<std::size_t> height_;
    std::vector<std::string> rows_{1};  // the scrollback's, then the screen's
    std::size_t top_ = 0;               // the screen's top row among them
    std::size_t row_ = 0;
    std::size_t column_ = 0;
    std::size_t printed_ = 0;
    std::optional<std::size_t> unknownAt_;
};

}  // namespace trovex::test
