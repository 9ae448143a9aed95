#include "cli/environment.h"

#include "core/windows/wide_text.h"

#include <cstdlib>

namespace trovex::cli {

// The system keeps the environment in UTF-16; the narrow copy would be in the ANSI code page.
std::optional<std::string> environmentVariable(const std::string& name) {
    const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
    if (value == nullptr || *value == L'\0') return std::nullopt;
    return utf8FromWide(value);
}

}  // namespace trovex::cli
