/*
 * Finds a row by linear search in the catalogue's tables and picks the text of the language asked
 * for.
 */
#include "core/catalogue/catalogue.h"

#include <algorithm>

namespace trovex::catalogue {

std::string_view textIn(std::string_view english, std::string_view russian, Language language) {
    // Only an empty Russian text falls back; an empty English one is returned as it is.
    if (language == Language::Russian && !russian.empty()) {
        return russian;
    }
    return english;
}

std::string_view message(TextId id, Language language) {
    const auto rows = messages();
    // Compares the id's number with the row's key, not its place in the table, so rows may stand
    // in any order; the first match wins.
    const auto row = std::ranges::find(rows, static_cast<int>(id), &MessageRow::key);
    return row == rows.end() ? std::string_view{} : textIn(row->english, row->russian, language);
}

std::string_view caption(std::string_view control, Language language) {
    const auto rows = captions();
    const auto row = std::ranges::find(rows, control, &CaptionRow::control);
    return row == rows.end() ? std::string_view{} : textIn(row->english, row->russian, language);
}

// Unlike the texts, a character set has no fallback.
FontCharset charset(const CharsetRow& row, Language language) {
    return language == Language::Russian ? row.russian : row.english;
}

}  // namespace trovex::catalogue
