#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::page {

// A request's target split: its path and its query's parameters, percent-decoded.
struct RequestTarget {
    std::string path;
    std::map<std::string, std::string> query;
};

// None when the target is not an origin-form path ("/..."), a parameter comes twice, or a
// percent escape is broken.
std::optional<RequestTarget> readRequestTarget(std::string_view target);

}  // namespace trovex::page
