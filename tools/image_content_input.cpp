/*
 * Turns a description typed as text, together with a payload, into the content an image is written
 * from. imageContent takes the type, version, serial ranges, text lines and payload in that order,
 * with a small parser for each kind of field, and the first fault met ends the work through
 * refuse. No state is kept between calls.
 */
#include "tools/image_content_input.h"

#include "core/code_page.h"
#include "core/decimal.h"
#include "firmware/image_reader.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace trovex {
namespace {

[[noreturn]] void refuse(const std::string& what) { throw std::invalid_argument(what); }

// The whole of `text` as a decimal number no larger than `max`.
std::uint32_t number(std::string_view text, std::uint32_t max, const std::string& what) {
    const std::optional<long long> value = readDecimal(text).number();
    // Compared before narrowing, so 256 given for a byte is refused instead of becoming 0.
    if (!value || *value > max) refuse(what + ": \"" + std::string(text) + "\"");
    return static_cast<std::uint32_t>(*value);
}

std::uint8_t byteNumber(std::string_view text, const std::string& what) {
    return static_cast<std::uint8_t>(number(text, 0xFF, what));
}

std::uint8_t type(std::string_view text) {
    // from_chars takes no "0x" in base 16, so the prefix goes first: "0x1A" is read as "1A", 26.
    // Its end must be the text's end, which refuses "1G".
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    std::uint8_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        refuse("the type is one byte in hexadecimal: \"" + std::string(text) + "\"");
    return value;
}

// A single number is both ends: "7" gives 7 to 7. So "0" and "65535" alone are refused, while
// "0-5" and "5-65535" pass.
SerialRange serialRange(std::string_view text) {
    const std::string what = "a serial-number range is a-b or a, each 0 to 65535";
    const std::size_t dash = text.find('-');
    SerialRange range;
    range.first = static_cast<std::uint16_t>(number(text.substr(0, dash), 0xFFFF, what));
    range.last = dash == std::string_view::npos
                     ? range.first
                     : static_cast<std::uint16_t>(number(text.substr(dash + 1), 0xFFFF, what));
    // The reader does not show such a pair.
    if (range.last == 0 || range.first == 0xFFFF)
        refuse("a range with last number 0 or first number 65535 is never shown: \"" + std::string(text) + "\"");
    return range;
}

Bytes textLine(const std::string& line) {
    Bytes ansi = utf8ToAnsi(line);
    // A character the code page lacks does not survive the way there and back. The length is
    // checked on the converted bytes, where a Cyrillic letter counts as one, not its two in UTF-8.
    if (ansiToUtf8(ansi) != line) refuse("the line has characters Windows-1251 lacks: \"" + line + "\"");
    if (ansi.size() > kMaxTextLineLength)
        refuse("the line is longer than " + std::to_string(kMaxTextLineLength) + " bytes: \"" + line + "\"");
    return ansi;
}

std::string keywordList(std::span<const std::string> keywords) {
    std::string list;
    for (const std::string& keyword : keywords) list += (list.empty() ? "\"" : " or \"") + keyword + "\"";
    return list;
}

}  // namespace

ImageContent imageContent(const DescriptionInput& input, Bytes firmware, std::span<const std::string> keywords) {
    ImageContent content;
    content.type = type(input.type);

    const std::size_t dot = input.version.find('.');
    if (dot == std::string::npos) refuse("the version is A.B: \"" + input.version + "\"");
    const std::string versionPart = "a version number is 0 to 255";
    content.versionMajor = byteNumber(std::string_view(input.version).substr(0, dot), versionPart);
    content.versionMinor = byteNumber(std::string_view(input.version).substr(dot + 1), versionPart);

    // Has to come before the loop, which would otherwise write past the fixed number of ranges.
    if (input.serials.size() > content.serialRanges.size())
        refuse("at most " + std::to_string(content.serialRanges.size()) + " serial-number ranges");
    for (std::size_t i = 0; i < input.serials.size(); ++i) content.serialRanges[i] = serialRange(input.serials[i]);

    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        if (i + 1 < input.lines.size() && endsTextList(input.lines[i], keywords))
            refuse("only the last line may hold " + keywordList(keywords) + ": the list ends after it: \"" +
                   input.lines[i] + "\"");
        content.textLines.push_back(textLine(input.lines[i]));
    }
    // The empty check comes first because back() needs a line.
    if (input.lines.empty() || !endsTextList(input.lines.back(), keywords)) content.listEnd = kTextListEnd;

    // Subtracting from the limit avoids a sum that could wrap where size_t has 32 bits.
    if (firmware.size() > std::numeric_limits<std::uint32_t>::max() - kLengthFieldSize)
        refuse("the payload does not fit a 32-bit length");
    content.firmware = std::move(firmware);
    return content;
}

}  // namespace trovex
