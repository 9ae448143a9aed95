#pragma once

#include "app/win32/gdi_object.h"
#include "core/catalogue/catalogue.h"

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace trovex::win32 {

// Size and weight a control's font has in every language; the family and the character set
// come from the catalogue.
struct FontSize {
    int height;  // in pixels, as CreateFontW's negative character height
    bool bold;
};

// The fonts the window's controls use, each made once and kept as long as the window.
class FontSet {
public:
    HFONT font(std::string_view family, FontSize size, FontCharset charset);

private:
    using Key = std::tuple<std::string, int, bool, FontCharset>;
    std::map<Key, UniqueGdiObject<HFONT>> fonts_;
};

}  // namespace trovex::win32
