#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::cli {

// The command a mistyped word most likely meant, for "did you mean ...?": the one the fewest
// edits away (a letter added, dropped, changed, or two neighbours swapped), at most two, or else
// the one the word begins, when it begins one only. None when no command is that near.
std::optional<std::string> nearestCommand(std::string_view word, const std::vector<std::string>& commands);

}  // namespace trovex::cli
