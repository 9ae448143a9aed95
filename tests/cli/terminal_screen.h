#pragma once

#include "tests/support/virtual_terminal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::test {

// The terminal after `printed`, on a screen of `rows` rows (endless when none): see
// VirtualTerminal. Any control sequence but those a live view uses fails the test.
inline VirtualTerminal terminalAfter(std::string_view printed, std::optional<std::size_t> rows = std::nullopt) {
    VirtualTerminal terminal(rows);
    if (!terminal.print(printed)) ADD_FAILURE() << "an unknown control sequence at " << *terminal.unknownSequenceAt();
    return terminal;
}

// What an endless screen shows after `printed`, a row per line.
inline std::vector<std::string> screenAfter(std::string_view printed) { return terminalAfter(printed).screen(); }

}  // namespace trovex::test
