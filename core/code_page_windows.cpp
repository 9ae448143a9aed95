#include "core/code_page.h"

#include "core/decimal.h"
#include "core/windows/wide_text.h"

#include <windows.h>

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace trovex {
namespace {

constexpr UINT kAnsi = 1251;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// How long the UTF-8 sequence a lead byte starts is; 0 for a byte no sequence starts with.
std::size_t sequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80) return 1;
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

// The upper half of the code page in UTF-8, as the system converts it. Windows gives the bytes
// the code page leaves undefined the C1 control of the same number instead of refusing them;
// they read as U+FFFD here, as they do where iconv converts.
const std::array<std::string, 128>& upperHalf() {
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> half;
        for (std::size_t i = 0; i < half.size(); ++i) {
            const char byte = static_cast<char>(0x80 + i);
            wchar_t wide = 0;
            const bool converted = MultiByteToWideChar(kAnsi, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) == 1;
            const bool c1Control = wide >= 0x80 && wide <= 0x9F;
            half[i] = converted && !c1Control ? utf8FromWide({&wide, 1}) : std::string(kReplacement);
        }
        return half;
    }();
    return table;
}

// One character given as a whole UTF-8 sequence, in the code page; nothing when the sequence is
// not valid UTF-8, "?" when the code page has no such character.
std::optional<std::string> toAnsi(std::string_view sequence) {
    std::array<wchar_t, 2> wide{};
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, sequence.data(),
                                               static_cast<int>(sequence.size()), wide.data(), wide.size());
    if (wideLength <= 0) return std::nullopt;
    std::array<char, 4> ansi{};
    BOOL usedDefault = FALSE;
    const int ansiLength = WideCharToMultiByte(kAnsi, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(),
                                               ansi.size(), "?", &usedDefault);
    if (usedDefault || ansiLength != 1) return "?";
    return std::string(ansi.data(), 1);
}

// The number of a code page named as iconv names them: WINDOWS-1251, CP1251.
std::optional<UINT> codePageNumber(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view prefix : {"WINDOWS-", "CP"}) {
        if (!upper.starts_with(prefix)) continue;
        const std::string digits = upper.substr(prefix.size());
        const std::optional<long long> number = readDecimal(digits).number();
        if (digits.size() > 5 || !number) return std::nullopt;
        return static_cast<UINT>(*number);
    }
    return std::nullopt;
}

}  // namespace

std::string ansiToUtf8(const Bytes& ansi) {
    std::string utf8;
    utf8.reserve(ansi.size());
    for (const std::uint8_t byte : ansi) {
        if (byte < 0x80)
            utf8 += static_cast<char>(byte);
        else
            utf8 += upperHalf()[byte - 0x80];
    }
    return utf8;
}

Bytes utf8ToAnsi(std::string_view utf8) {
    Bytes ansi;
    ansi.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = sequenceLength(utf8[at]);
        std::optional<std::string> converted;
        if (length > 0 && at + length <= utf8.size()) converted = toAnsi(utf8.substr(at, length));
        if (converted) {
            ansi.insert(ansi.end(), converted->begin(), converted->end());
            at += length;
            continue;
        }
        // Not UTF-8: one "?" for the lead byte and the continuation bytes after it.
        ansi.push_back('?');
        ++at;
        while (at < utf8.size() && isContinuation(utf8[at])) ++at;
    }
    return ansi;
}

bool codePageConvertible(const char* name) {
    const std::optional<UINT> number = codePageNumber(name);
    return number && IsValidCodePage(*number);
}

bool ansiConvertible() {
    static const bool convertible = IsValidCodePage(kAnsi);
    return convertible;
}

}  // namespace trovex
