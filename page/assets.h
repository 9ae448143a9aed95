#pragma once

#include <span>
#include <string_view>

namespace trovex::page {

// A file of the page, built into the executable: nothing is read or fetched at run time.
struct Asset {
    std::string_view path;  // as requested: "/", "/app.js"
    std::string_view contentType;
    std::string_view body;
};

std::span<const Asset> assets();

}  // namespace trovex::page
