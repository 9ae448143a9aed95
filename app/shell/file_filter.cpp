/*
 * Turns a filter string of alternating descriptions and patterns into one text per pair, by
 * cutting it at each bar and joining the parts two by two.
 */
#include "app/shell/file_filter.h"

#include <algorithm>

namespace trovex {
namespace {

// The parts are views into `text`, so they are valid only while its characters live.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The rest after the last separator is a part too, even when empty.
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::vector<std::string> nameFilters(std::string_view filter) {
    std::vector<std::string> filters;
    if (filter.empty()) {
        return filters;
    }
    // "A|*.x;*.y|B" gives three parts: the first two become "A (*.x *.y)", and B has no partner.
    const std::vector<std::string_view> parts = splitAt(filter, '|');
    // A description without its pattern part has nothing to match: it is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns(parts[i + 1]);
        std::ranges::replace(patterns, ';', ' ');
        filters.push_back(std::string(parts[i]) + " (" + patterns + ")");
    }
    return filters;
}

}  // namespace trovex
