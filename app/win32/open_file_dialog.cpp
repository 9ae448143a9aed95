#include "app/win32/open_file_dialog.h"

#include "core/windows/wide_text.h"

#include <commdlg.h>

#include <algorithm>

namespace trovex::win32 {
namespace {

// "Description|*.A;*.B|All files (*.*)|*.*" is the dialog's own filter with "|" for its
// separating nulls; the list ends in two.
std::wstring dialogFilter(std::string_view filter) {
    std::wstring pairs = wideFromUtf8(filter);
    std::ranges::replace(pairs, L'|', L'\0');
    pairs.append(2, L'\0');
    return pairs;
}

}  // namespace

std::optional<std::string> showOpenFileDialog(HWND owner, const OpenFileRequest& request) {
    const std::wstring filter = dialogFilter(request.filter);
    const std::wstring title = wideFromUtf8(request.title);
    const std::wstring folder = wideFromUtf8(request.initialFolder);
    const std::wstring extension = wideFromUtf8(request.defaultExtension);
    std::wstring path = wideFromUtf8(request.initialName);
    path.resize(std::max<std::size_t>(path.size() + 1, 32768), L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // The dialog changes nothing on disk: it offers no read-only box to tick.
    if (request.readOnly) dialog.Flags |= OFN_READONLY | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return utf8FromWide(path.c_str());
}

}  // namespace trovex::win32
