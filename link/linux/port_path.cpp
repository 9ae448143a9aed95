#include "link/linux/port_path.h"

#include <algorithm>
#include <cctype>

namespace trovex {
namespace {

// The n of "COMn" (any case, n from 1), or 0 when the name is not of that form.
unsigned long comNumber(const std::string& name) {
    constexpr std::size_t prefixLength = 3;
    constexpr std::size_t maxDigits = 9;
    if (name.size() <= prefixLength || name.size() > prefixLength + maxDigits) return 0;
    const bool isCom = std::equal(name.begin(), name.begin() + prefixLength, "COM",
                                  [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    const bool digits = std::all_of(name.begin() + prefixLength, name.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!isCom || !digits) return 0;
    return std::stoul(name.substr(prefixLength));
}

}  // namespace

std::string linuxPortPath(const std::string& portName) {
    if (portName.find('/') != std::string::npos) return portName;
    if (const unsigned long n = comNumber(portName); n > 0) return "/dev/ttyS" + std::to_string(n - 1);
    return "/dev/" + portName;
}

}  // namespace trovex
