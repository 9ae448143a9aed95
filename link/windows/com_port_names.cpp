/*
 * Builds the display names of serial ports and puts the ports in order. USB ids are read out of an
 * instance id and appended to the friendly name, while sorting uses the port name in each
 * candidate's data.
 */
#include "link/windows/com_port_names.h"

#include "link/com_port_number.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <tuple>

namespace trovex {
namespace {

bool startsWithCaseless(std::string_view text, std::string_view prefix) {
    // The length test comes first because std::equal would otherwise read past a shorter text. The
    // casts keep negative char values away from toupper.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

// The four hex digits right after `key` (VID_ or PID_) in the text.
std::optional<std::uint16_t> hexAfter(std::string_view text, std::string_view key) {
    // Adding on the left avoids the unsigned wrap that subtracting from a short text's size would
    // cause.
    for (std::size_t at = 0; at + key.size() + 4 <= text.size(); ++at) {
        if (!startsWithCaseless(text.substr(at), key)) continue;
        const std::string_view digits = text.substr(at + key.size(), 4);
        // The first occurrence of the key decides; without four hex digits after it, the search
        // does not go on.
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        return static_cast<std::uint16_t>(std::stoul(std::string(digits), nullptr, 16));
    }
    return std::nullopt;
}

}  // namespace

std::optional<UsbIds> usbIdsOf(std::string_view instanceId) {
    const std::optional<std::uint16_t> vendor = hexAfter(instanceId, "VID_");
    const std::optional<std::uint16_t> product = hexAfter(instanceId, "PID_");
    // An id with only one of the two keys counts as having none.
    if (!vendor || !product) return std::nullopt;
    return UsbIds{*vendor, *product};
}

std::string candidateName(const std::string& friendlyName, const std::optional<UsbIds>& usb) {
    if (!usb) return friendlyName;
    char ids[32];
    // Zero padding keeps the width fixed: 0x0AB1 and 0x0002 give " [USB 0AB1:0002]", 16
    // characters, well within the buffer.
    std::snprintf(ids, sizeof ids, " [USB %04X:%04X]", usb->vendor, usb->product);
    return friendlyName + ids;
}

void sortByPortNumber(std::vector<PortCandidate>& candidates) {
    const auto key = [](const PortCandidate& candidate) {
        const unsigned number = comPortNumber(candidate.data);
        // Number 0 is replaced by the largest value, so those entries go last, ordered by their
        // data. Comparing numbers puts 2 before 10, which text order would not.
        return std::tuple(number == 0 ? std::numeric_limits<unsigned>::max() : number, candidate.data);
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const PortCandidate& a, const PortCandidate& b) { return key(a) < key(b); });
}

}  // namespace trovex
