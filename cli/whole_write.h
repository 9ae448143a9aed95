#pragma once

#include <string_view>

namespace trovex::cli {

// Writes all of `text` to the file descriptor `fd`, taking a write up again where a signal cut it
// short; false, with errno set, when the system refuses it.
bool writeWhole(int fd, std::string_view text);

}  // namespace trovex::cli
