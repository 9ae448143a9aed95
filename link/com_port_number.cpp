/*
 * Reads the number out of a port name, with 0 as the answer to every name it refuses.
 */
#include "link/com_port_number.h"

#include "core/decimal.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace trovex {

unsigned comPortNumber(std::string_view portName) {
    constexpr std::string_view prefix = "COM";
    constexpr std::size_t maxDigits = 9;  // within an unsigned
    // Lengths 4 to 12 pass, which keeps the prefix comparison inside the name and the number at
    // 999999999 or less.
    if (portName.size() <= prefix.size() || portName.size() > prefix.size() + maxDigits) return 0;
    const bool isCom = std::equal(prefix.begin(), prefix.end(), portName.begin(),
                                  [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
    const std::optional<long long> number = readDecimal(portName.substr(prefix.size())).number();
    if (!isCom || !number) return 0;
    return static_cast<unsigned>(*number);
}

}  // namespace trovex
