#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace trovex {

// A local time written with a log timestamp format: "dd" day, "mm" month, "yyyy" year,
// "hh" hour 00-23, "nn" minutes, "ss" seconds, all zero-padded; every other
// character stands as it is.
std::string formatLogTimestamp(std::string_view format, const std::tm& localTime);

// Appends one line - timestamp of now, text, CR LF - to folder/fileName, creating the
// file when it is absent. The file is opened, written with one write and closed for
// every line, so each line is on disk on return. Any failure loses the line silently.
void appendLogLine(const std::filesystem::path& folder, std::string_view fileName, std::string_view timestampFormat,
                   std::string_view text);

}  // namespace trovex
