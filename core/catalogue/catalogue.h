#pragma once

#include "core/text_id.h"

#include <span>
#include <string_view>

namespace trovex {

enum class Language { English = 1, Russian = 2 };

// The font character set a control uses in a language, from the character-set table. The
// Win32 window asks for it with each font; Qt shows Cyrillic in any font and ignores it.
enum class FontCharset { Default, Russian };

struct MessageRow {
    int key;  // the n of IDS_n, the number of the row's TextId
    std::string_view english;
    std::string_view russian;
};

struct CaptionRow {
    std::string_view control;  // object name; the window itself is "TfmMain"
    std::string_view english;
    std::string_view russian;
};

struct FontRow {
    std::string_view control;
    std::string_view font;  // the same in both languages
};

struct CharsetRow {
    std::string_view control;
    FontCharset english;
    FontCharset russian;
};

namespace catalogue {

// The tables, in the order the catalogue file lists them.
std::span<const MessageRow> messages();
std::span<const CaptionRow> captions();
std::span<const FontRow> fonts();
std::span<const CharsetRow> charsets();

// The text for `language`: English when the other language's text is empty.
std::string_view textIn(std::string_view english, std::string_view russian, Language language);
// Text of `id` in `language`: English when that text is empty, empty for a number the catalogue lacks.
std::string_view message(TextId id, Language language);
// Caption of a control in `language`, with the same fallback; empty for a control not listed.
std::string_view caption(std::string_view control, Language language);
// The character set of a control in `language`.
FontCharset charset(const CharsetRow& row, Language language);

}  // namespace catalogue
}  // namespace trovex
