#include "cli/port_list_file.h"

#include "cli/port_name_check.h"

#include <optional>
#include <sstream>
#include <string_view>

namespace trovex::cli {
namespace {

constexpr std::string_view kBlanks = " \t\r";
// What an editor on Windows may put before the first line of a UTF-8 file.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Without the blanks at its ends; a leading tab stays, as the end of an empty name.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(kBlanks);
    if (first == std::string_view::npos || last == std::string_view::npos || last < first) return {};
    return text.substr(first, last - first + 1);
}

// The bus on one line with its comment cut off, or the fault; none for a blank line.
std::variant<std::optional<site::BusName>, std::string> busOnLine(std::string_view line) {
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) return std::optional<site::BusName>{};
    const std::size_t tab = line.find('\t');
    site::BusName bus{std::string(trimmed(line.substr(0, tab))), std::nullopt};
    if (const std::string why = whyNotAPortName(bus.port); !why.empty()) return why;
    if (tab != std::string_view::npos) {
        const std::string_view label = trimmed(line.substr(tab + 1));
        if (label.find('\t') != std::string_view::npos) return "more than one tab: NAME, a tab, then a label";
        bus.label = std::string(label);
    }
    return std::optional<site::BusName>(std::move(bus));
}

// Why `bus` cannot join `buses`, named on the lines `namedOn`: its port is named already, or its
// lines would be headed as another bus's are, and the two could not be told apart.
std::optional<std::string> clashWithEarlier(const site::BusName& bus, const std::vector<site::BusName>& buses,
                                            const std::vector<std::size_t>& namedOn) {
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const std::string line = std::to_string(namedOn[i]);
        if (buses[i].port == bus.port) return bus.port + " is named on line " + line + " already";
        if (buses[i].shown() == bus.shown()) return bus.shown() + " names the bus on line " + line + " already";
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<site::BusName>, PortListFault> readPortList(const std::string& text) {
    std::vector<site::BusName> buses;
    std::vector<std::size_t> namedOn;  // the line of each bus
    std::istringstream lines(text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text);
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        auto bus = busOnLine(line);
        if (const std::string* why = std::get_if<std::string>(&bus)) return PortListFault{number, *why};
        std::optional<site::BusName>& named = std::get<std::optional<site::BusName>>(bus);
        if (!named) continue;
        if (std::optional<std::string> clash = clashWithEarlier(*named, buses, namedOn))
            return PortListFault{number, std::move(*clash)};
        buses.push_back(std::move(*named));
        namedOn.push_back(number);
    }
    return buses;
}

}  // namespace trovex::cli
