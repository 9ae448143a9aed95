#pragma once

#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace trovex::test {

// An ECMAScript regular expression matching the whole text. GoogleTest's own regular
// expressions are too simple on Windows for a character class.
MATCHER_P(MatchesPattern, pattern, std::string("matches ") + pattern) {
    return std::regex_match(arg, std::regex(pattern));
}

}  // namespace trovex::test
