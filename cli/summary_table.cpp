#include "cli/summary_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace trovex::cli {
namespace {

constexpr std::size_t kColumns = 5;
constexpr const char* kGap = "  ";

// Characters, not bytes: a result text may be Russian.
std::size_t widthOf(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

std::string summaryTable(const std::vector<UpdateRow>& rows) {
    std::vector<std::array<std::string, kColumns>> cells{{"S/N", "Old", "New", "Result", "Time"}};
    for (const UpdateRow& row : rows)
        cells.push_back(
            {std::to_string(row.serialNo), row.oldVersion, row.newVersion, row.result, secondsText(row.seconds)});
    std::array<std::size_t, kColumns> widths{};
    for (const auto& line : cells)
        for (std::size_t column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], widthOf(line[column]));

    std::string table;
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t column = 0; column < kColumns; ++column) {
            if (column > 0) text += kGap;
            text += line[column];
            if (column + 1 < kColumns) text.append(widths[column] - widthOf(line[column]), ' ');
        }
        table += text + '\n';
    }
    return table;
}

}  // namespace trovex::cli
