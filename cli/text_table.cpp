/*
 * Lays the table out in two passes: the first finds the widest cell of each column, the second
 * pads the cells to it.
 */
#include "cli/text_table.h"

#include <algorithm>

namespace trovex::cli {
namespace {

constexpr const char* kGap = "  ";

// Characters, not bytes.
std::size_t widthOf(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the others counts characters:
    // an arrow of three bytes counts as 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string textTable(const std::vector<std::vector<std::string>>& lines) {
    if (lines.empty()) return {};
    // The first line sets the count for all; a shorter line would be read past its end.
    const std::size_t columns = lines.front().size();
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& line : lines)
        for (std::size_t column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], widthOf(line[column]));

    std::string table;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t column = 0; column < columns; ++column) {
            if (column > 0) text += kGap;
            text += line[column];
            // No cell is wider than its column, so the unsigned difference cannot wrap.
            if (column + 1 < columns) text.append(widths[column] - widthOf(line[column]), ' ');
        }
        table += text + '\n';
    }
    return table;
}

}  // namespace trovex::cli
