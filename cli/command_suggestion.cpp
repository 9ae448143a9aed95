/*
 * Picks the command to offer for a mistyped word in two passes. The first measures the word
 * against each command by edit distance and keeps the nearest within the limit; only when that
 * finds nothing does the second look for a single command the word begins.
 */
#include "cli/command_suggestion.h"

#include <algorithm>
#include <cstddef>

namespace trovex::cli {
namespace {

constexpr std::size_t kFarthestSuggestion = 2;
// A shorter beginning fits too many commands to mean one.
constexpr std::size_t kShortestBeginning = 2;

// Edits from `a` to `b`, a swap of neighbours counting as one (the optimal string alignment).
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] holds the edits from the first i letters of `a` to the first j of `b`.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            // Makes "sacn" one edit from "scan"; by changed letters alone it would cost two.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> nearestCommand(std::string_view word, const std::vector<std::string>& commands) {
    const std::string* nearest = nullptr;
    std::size_t fewest = kFarthestSuggestion + 1;
    for (const std::string& command : commands) {
        const std::size_t edits = editDistance(word, command);
        // Strictly fewer, so on a tie the earlier command in the list wins.
        if (edits < fewest) {
            nearest = &command;
            fewest = edits;
        }
    }
    if (nearest) return *nearest;

    if (word.size() < kShortestBeginning) return std::nullopt;
    std::vector<const std::string*> begun;
    for (const std::string& command : commands)
        if (std::string_view(command).substr(0, word.size()) == word) begun.push_back(&command);
    if (begun.size() != 1) return std::nullopt;
    return *begun.front();
}

}  // namespace trovex::cli
