/*
 * Turns update rows into text cells and hands them, header first, to textTable. Only position ties
 * a value to its heading, so summaryCells must keep summaryHeader's order.
 */
#include "cli/summary_table.h"

#include "cli/text_table.h"

#include <cstdio>

namespace trovex::cli {
namespace {

// Fills the cell of an absent value, so that a row still has all seven cells textTable will read.
constexpr const char* kUnknown = "-";

// One decimal is kept: 12.34 gives "12.3 s".
std::string secondsText(std::optional<double> seconds) {
    if (!seconds) return kUnknown;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", *seconds);
    return text;
}

std::string netAdrText(std::optional<std::uint8_t> netAdr) { return netAdr ? std::to_string(*netAdr) : kUnknown; }

}  // namespace

std::vector<std::string> summaryHeader() { return {"S/N", "Old", "New", "Was at", "Now at", "Result", "Time"}; }

std::vector<std::string> summaryCells(const site::UpdateRow& row) {
    return {std::to_string(row.serialNo), row.oldVersion, row.newVersion,          netAdrText(row.netAdrBefore),
            netAdrText(row.netAdrAfter),  row.result,     secondsText(row.seconds)};
}

std::string summaryTable(const std::vector<site::UpdateRow>& rows) {
    std::vector<std::vector<std::string>> cells{summaryHeader()};
    for (const site::UpdateRow& row : rows) cells.push_back(summaryCells(row));
    return textTable(cells);
}

}  // namespace trovex::cli
