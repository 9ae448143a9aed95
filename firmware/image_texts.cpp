/*
 * Builds the texts shown for an image from its parsed description and the catalogue.
 * descriptionText makes the full text, which questionText extends with the question and
 * imageInfoText reuses with its title line replaced by the file name. The two share one rule: the
 * title line ends at the first LF of the description.
 */
#include "firmware/image_texts.h"

#include <cstdio>

namespace trovex {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::uint16_t kAnySerial = 0xFFFF;

std::string upperHex(std::uint8_t value) {
    // Two hex digits and the terminating null; an 8-bit value never needs more.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value);
    return digits;
}

// Pairs with no last number or a first number of FFFF are not shown; the comma
// goes by the pair's place, so a shown pair after a skipped first one gets it too.
std::string serialRangesText(const ImageDescription& description, const TextLookup& text) {
    std::string shown;
    for (std::size_t i = 0; i < description.serialRanges.size(); ++i) {
        const auto [first, last] = description.serialRanges[i];
        // The pairs (0,0), (5,5), (10,20) give ",5,(10-20)" when the fourth is skipped too: the
        // first adds nothing, yet the second still gets its comma.
        if (last == 0 || first == kAnySerial) continue;
        if (i > 0) shown += ",";
        // The range 1 to FFFF stands for every serial number and is shown as words. It has to be
        // tested before the general form, which would print (1-65535).
        if (first == 1 && last == kAnySerial) {
            shown += text(TextId::allSerialNos);
        } else if (first == last) {
            shown += std::to_string(first);
        } else {
            shown.append("(").append(std::to_string(first)).append("-").append(std::to_string(last)).append(")");
        }
    }
    return shown;
}

}  // namespace

// The same lookup serves these keywords and the shown texts, so the language in use also decides
// which words end a text list.
std::vector<std::string> descriptionKeywords(const TextLookup& text) {
    return {text(TextId::bildKeyword), text(TextId::buildKeyword)};
}

std::string descriptionText(const ImageDescription& description, const TextLookup& text) {
    std::string s = text(TextId::descriptionHeading) + "\r\r\n";
    s += text(TextId::descriptionType) + upperHex(description.type) + text(TextId::descriptionVersion) +
         std::to_string(description.versionMajor) + "." + std::to_string(description.versionMinor) + kLineEnd;
    s += text(TextId::descriptionSerials) + serialRangesText(description, text) + kLineEnd + kLineEnd;
    for (const std::string& line : description.textLines) s += line + kLineEnd;
    return s;
}

std::string imageInfoText(std::string_view fileName, std::string_view description, const TextLookup& text) {
    const std::size_t firstLineEnd = description.find('\n');
    // Cuts after the first LF, which also drops the extra CR of the title's CR CR LF. A
    // description with no LF leaves nothing after the file name's line.
    const std::string_view rest =
        firstLineEnd == std::string_view::npos ? std::string_view{} : description.substr(firstLineEnd + 1);
    return text(TextId::filePrefix) + std::string(fileName) + "\"" + kLineEnd + std::string(rest);
}

std::string questionText(std::string_view description, const TextLookup& text) {
    return std::string(description) + kLineEnd + text(TextId::confirmUpdate);
}

}  // namespace trovex
