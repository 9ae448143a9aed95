#pragma once

#include <filesystem>

namespace trovex {

// The folder of the running executable; empty when the system does not tell.
std::filesystem::path executableFolder();

}  // namespace trovex
