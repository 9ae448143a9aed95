#include "core/shell/file_filter.h"

#include <algorithm>
#include <cctype>

namespace trovex {
namespace {

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string withCase(std::string_view pattern, bool upper) {
    std::string changed(pattern);
    for (char& c : changed) {
        const auto byte = static_cast<unsigned char>(c);
        c = static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte));
    }
    return changed;
}

// The patterns that select here what `pattern` selects where file names have no
// case: the pattern, then its lower- and upper-case forms; "*.*" means every file.
void addPatterns(std::string_view pattern, std::vector<std::string>& patterns) {
    if (pattern == "*.*") {
        patterns.emplace_back("*");
        return;
    }
    for (std::string form : {std::string(pattern), withCase(pattern, false), withCase(pattern, true)}) {
        if (std::ranges::find(patterns, form) == patterns.end()) patterns.push_back(std::move(form));
    }
}

}  // namespace

std::vector<std::string> nameFilters(std::string_view filter) {
    std::vector<std::string> filters;
    if (filter.empty()) {
        return filters;
    }
    const std::vector<std::string_view> parts = splitAt(filter, '|');
    // A description without its pattern part has nothing to match: it is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::vector<std::string> patterns;
        for (const std::string_view pattern : splitAt(parts[i + 1], ';')) addPatterns(pattern, patterns);
        std::string joined;
        for (const std::string& pattern : patterns) joined += (joined.empty() ? "" : " ") + pattern;
        filters.push_back(std::string(parts[i]) + " (" + joined + ")");
    }
    return filters;
}

}  // namespace trovex
