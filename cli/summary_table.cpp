#include "cli/summary_table.h"

#include "cli/text_table.h"

#include <cstdio>

namespace trovex::cli {
namespace {

constexpr const char* kUnknown = "-";

std::string secondsText(std::optional<double> seconds) {
    if (!seconds) return kUnknown;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", *seconds);
    return text;
}

}  // namespace

std::string summaryTable(const std::vector<UpdateRow>& rows) {
    std::vector<std::vector<std::string>> cells{{"S/N", "Old", "New", "Result", "Time"}};
    for (const UpdateRow& row : rows)
        cells.push_back(
            {std::to_string(row.serialNo), row.oldVersion, row.newVersion, row.result, secondsText(row.seconds)});
    return textTable(cells);
}

}  // namespace trovex::cli
