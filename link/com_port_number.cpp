#include "link/com_port_number.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace trovex {

unsigned comPortNumber(std::string_view portName) {
    constexpr std::string_view prefix = "COM";
    constexpr std::size_t maxDigits = 9;  // within an unsigned
    if (portName.size() <= prefix.size() || portName.size() > prefix.size() + maxDigits) return 0;
    const bool isCom = std::equal(prefix.begin(), prefix.end(), portName.begin(),
                                  [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
    const std::string_view digits = portName.substr(prefix.size());
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!isCom || !allDigits) return 0;
    return static_cast<unsigned>(std::stoul(std::string(digits)));
}

}  // namespace trovex
