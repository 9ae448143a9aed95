#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::test {

// What a terminal shows after `printed`, a row per line, for the few control sequences a live
// view uses: CR, LF (as the terminal's CR LF), cursor up (ESC [ n A), erase the line (ESC [ 2 K)
// and erase below (ESC [ J). Any other sequence fails the test. Columns count bytes.
inline std::vector<std::string> screenAfter(std::string_view printed) {
    std::vector<std::string> rows(1);
    std::size_t row = 0;
    std::size_t column = 0;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const char c = printed[i];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            column = 0;
            if (++row == rows.size()) rows.emplace_back();
        } else if (c == '\x1b') {
            const std::size_t end = printed.find_first_of("AKJ", i);
            const std::string_view sequence = printed.substr(i, end == std::string_view::npos ? end : end - i + 1);
            if (sequence == "\x1b[2K") {
                rows[row].clear();
            } else if (sequence == "\x1b[J") {
                rows[row].resize(column);
                rows.resize(row + 1);
            } else if (sequence.size() > 3 && sequence.substr(0, 2) == "\x1b[" && sequence.back() == 'A') {
                const std::size_t up = std::stoul(std::string(sequence.substr(2, sequence.size() - 3)));
                row = up > row ? 0 : row - up;
            } else {
                ADD_FAILURE() << "an unknown control sequence at " << i;
                return rows;
            }
            i += sequence.size() - 1;
        } else {
            std::string& text = rows[row];
            if (column < text.size())
                text[column] = c;
            else
                text.append(column - text.size(), ' ').push_back(c);
            ++column;
        }
    }
    // The row the cursor waits on after the last line end.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

}  // namespace trovex::test
