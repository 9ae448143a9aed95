/*
 * Builds one log line in memory, timestamp first, and gives it to appendUnlessHeld in a single
 * call. The timestamp comes from a scan of the format against a small token table.
 */
#include "core/shell/log_file.h"

#include "core/shell/log_file_system.h"
#include "core/utf8_path.h"

#include <array>
#include <cstdio>

namespace trovex {
namespace {

struct Field {
    std::string_view token;
    int width;
    int (*value)(const std::tm&);
};

// The first match wins, so no token may be a prefix of one placed after it. tm_year counts from
// 1900 and tm_mon from 0, hence the additions.
const std::array<Field, 6> timestampFields{{
    {"yyyy", 4, [](const std::tm& t) { return t.tm_year + 1900; }},
    {"dd", 2, [](const std::tm& t) { return t.tm_mday; }},
    {"mm", 2, [](const std::tm& t) { return t.tm_mon + 1; }},
    {"hh", 2, [](const std::tm& t) { return t.tm_hour; }},
    {"nn", 2, [](const std::tm& t) { return t.tm_min; }},
    {"ss", 2, [](const std::tm& t) { return t.tm_sec; }},
}};

}  // namespace

// On 5 March "dd.mm" gives "05.03": "dd" matches, the dot is copied, "mm" matches. A token is
// replaced wherever it occurs, even inside a word.
std::string formatLogTimestamp(std::string_view format, const std::tm& localTime) {
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::string_view rest = format.substr(i);
        const Field* field = nullptr;
        for (const Field& candidate : timestampFields) {
            if (rest.starts_with(candidate.token)) {
                field = &candidate;
                break;
            }
        }
        if (field == nullptr) {
            out += format[i++];
            continue;
        }
        std::array<char, 16> digits{};
        // The * takes the minimum width from the table; a longer number is not cut to it.
        std::snprintf(digits.data(), digits.size(), "%0*d", field->width, field->value(localTime));
        out += digits.data();
        i += field->token.size();
    }
    return out;
}

void appendLogLine(const std::filesystem::path& folder, std::string_view fileName, std::string_view timestampFormat,
                   std::string_view text) {
    // An empty folder would make the path below relative and put the file in the current
    // directory.
    if (folder.empty()) {
        return;
    }
    std::string line = formatLogTimestamp(timestampFormat, localTimeNow());
    line += text;
    line += "\r\n";
    appendUnlessHeld(folder / pathFromUtf8(fileName), line);
}

}  // namespace trovex
