/*
 * Passes the URL to the Windows shell as UTF-16 and reads the returned handle as a plain number,
 * which is all it is.
 */
#include "page/open_in_browser.h"

#include "core/windows/wide_text.h"

#include <windows.h>

#include <shellapi.h>

namespace trovex::page {

bool openInBrowser(const std::string& url) {
    const std::wstring wide = wideFromUtf8(url);
    const auto result =
        reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;  // ShellExecuteW's own rule: above 32 is success
}

}  // namespace trovex::page
