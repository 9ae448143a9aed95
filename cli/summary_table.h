#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {

// One controller's line in the summary of a batch update.
struct UpdateRow {
    int serialNo = 0;
    std::string oldVersion;  // "-" when unknown
    std::string newVersion;  // "-" unless the update succeeded
    std::string result;
    std::optional<double> seconds;  // none for a controller not updated: "-"
    bool succeeded = false;         // not a column: the exit status reads it
    // The network address before the update and after it; none when not known ("-").
    std::optional<std::uint8_t> netAdrBefore{};
    std::optional<std::uint8_t> netAdrAfter{};
};

// The summary as text: a header line, then one line per controller, the columns aligned.
std::string summaryTable(const std::vector<UpdateRow>& rows);

// Its header's cells, and one controller's.
std::vector<std::string> summaryHeader();
std::vector<std::string> summaryCells(const UpdateRow& row);

}  // namespace trovex::cli
