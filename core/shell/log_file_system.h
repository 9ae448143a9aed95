#pragma once

#include <ctime>
#include <filesystem>
#include <string_view>

namespace trovex {

// The log file's dealings with the system, one file per system.

std::tm localTimeNow();

// Appends the bytes with one write, making the file when it is absent. While they are written
// others may read the file but not write it; a file another writer holds loses them, as does
// any other failure, silently.
void appendUnlessHeld(const std::filesystem::path& file, std::string_view bytes);

}  // namespace trovex
