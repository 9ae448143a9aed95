#pragma once

#include <optional>
#include <string>

namespace trovex::site {

// A bus of a site as the command line named it: its port, and the label a --ports file gave it.
struct BusName {
    std::string port;
    std::optional<std::string> label;

    // What its lines and its status line are headed with: the label, else the port.
    const std::string& shown() const { return label ? *label : port; }

    bool operator==(const BusName&) const = default;
};

}  // namespace trovex::site
