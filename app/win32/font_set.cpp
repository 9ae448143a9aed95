/*
 * Creates a GDI font the first time a combination of family, height, weight and character set is
 * asked for, and returns the same handle for later requests with that key. The map owns the
 * handles, so callers must not delete them. A handle stays valid until the set is destroyed.
 */
#include "app/win32/font_set.h"

#include "core/windows/wide_text.h"

namespace trovex::win32 {
namespace {

// Where a font is missing, the system picks the nearest of this kind.
BYTE pitchAndFamilyOf(std::string_view family) {
    return family == "Courier New" ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
}

}  // namespace

HFONT FontSet::font(std::string_view family, FontSize size, FontCharset charset) {
    Key key{std::string(family), size.height, size.bold, charset};
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        const BYTE characterSet = charset == FontCharset::Russian ? RUSSIAN_CHARSET : DEFAULT_CHARSET;
        HFONT made = CreateFontW(-size.height, 0, 0, 0, size.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                 characterSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 pitchAndFamilyOf(family), wideFromUtf8(family).c_str());
        // A failed creation is kept too, so its key goes on returning null without another
        // attempt.
        found = fonts_.emplace(std::move(key), UniqueGdiObject<HFONT>(made)).first;
    }
    return found->second.get();
}

}  // namespace trovex::win32
