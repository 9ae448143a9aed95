#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trovex::site {

// What became of one controller of a batch update: a line of its summary.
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

}  // namespace trovex::site
