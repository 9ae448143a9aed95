/*
 * Copies a text while replacing what a terminal could act on with visible hex. shownAsText walks
 * the bytes once: those from 0x80 on go through the UTF-8 check, the others through the line-end
 * and control tests. The two public functions differ only in whether line ends survive.
 */
#include "core/shell/terminal_text.h"

#include <cstdint>

namespace trovex {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The high four bits give the first digit, the low four the second: 0x1B becomes \x1B.
void appendEscaped(std::string& shown, std::uint8_t byte) {
    shown += "\\x";
    shown += kHexDigits[byte >> 4];
    shown += kHexDigits[byte & 0x0F];
}

// Continuation bytes have the top bits 10, so they run from 0x80 to 0xBF.
bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at` holding a character from U+0080 on,
// or 0. The second byte's range rules out overlong forms, surrogates and numbers past U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 would encode a number below U+0800 in three bytes; ED A0 would begin the
        // surrogates at U+D800.
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well-formed; this also guards the reads
    // below.
    if (text.size() - at < length) return 0;
    const auto second = static_cast<std::uint8_t>(text[at + 1]);
    if (second < secondLow || second > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(static_cast<std::uint8_t>(text[at + i]))) return 0;
    return length;
}

// C1 characters are C2 80 to C2 9F in UTF-8.
bool isC1(std::string_view sequence) {
    // The sequence has passed sequenceLength, so its second byte is at least 0x80 and only the
    // upper bound needs a test.
    return sequence.size() == 2 && static_cast<std::uint8_t>(sequence[0]) == 0xC2 &&
           static_cast<std::uint8_t>(sequence[1]) <= 0x9F;
}

// The length of the line end at `at`: an LF, or CRs followed by one.
std::size_t lineEndLength(std::string_view text, std::size_t at) {
    // For CR CR LF, end is 2 past the start and the length is 3. CRs without an LF after them give
    // 0 and are escaped as control characters.
    const std::size_t end = text.find_first_not_of('\r', at);
    return end != std::string_view::npos && text[end] == '\n' ? end - at + 1 : 0;
}

std::string shownAsText(std::string_view text, bool keepLineEnds) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte >= 0x80) {
            const std::size_t length = sequenceLength(text, at);
            if (length == 0) {
                // Only one byte is consumed, and the scan resumes at the next: E2 82 41 comes out
                // as \xE2\x82A, so the letter is not swallowed.
                appendEscaped(shown, byte);
                ++at;
                continue;
            }
            const std::string_view sequence = text.substr(at, length);
            if (isC1(sequence))
                for (const char part : sequence) appendEscaped(shown, static_cast<std::uint8_t>(part));
            else
                shown += sequence;
            at += length;
        } else if (const std::size_t lineEnd = keepLineEnds ? lineEndLength(text, at) : 0; lineEnd > 0) {
            shown += text.substr(at, lineEnd);
            at += lineEnd;
        } else {
            if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
                appendEscaped(shown, byte);
            else
                shown += static_cast<char>(byte);
            ++at;
        }
    }
    return shown;
}

}  // namespace

std::string terminalText(std::string_view text) { return shownAsText(text, true); }

// With line ends not kept, CR and LF fall through to the control test and are escaped.
std::string terminalLine(std::string_view text) { return shownAsText(text, false); }

}  // namespace trovex
