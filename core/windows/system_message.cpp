#include "core/windows/system_message.h"

#include "core/windows/wide_text.h"

namespace trovex {

std::string systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring{};
    LocalFree(text);
    // The system ends its messages with a full stop and CR LF; a log line has neither.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    if (message.empty()) message = L"system error " + std::to_wstring(error);
    return utf8FromWide(message);
}

}  // namespace trovex
