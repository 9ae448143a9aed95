#pragma once

#include "site/bus_events.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trovex::cli {

// A bus named by its phase but not yet started: with --jobs it waits for a place.
struct BusWaiting {};
// A bus whose thread has started, before it tells its first step.
struct BusStarting {};

// A transfer as its live line shows it: the values, and the seconds since its first progress.
struct BusTransferPace {
    site::BusTransfer transfer;
    double seconds = 0;
};

// Where a bus stands, as its live line shows it.
using BusState = std::variant<BusWaiting, BusStarting, site::BusStatus, BusTransferPace, site::BusOutcome>;

// "scanning 17/27 windows", "S/N 1234 2 of 9, 42 % 1.6 KiB/s, 0:06 left", "done", "failed: <reason>".
// An outcome's text is the whole status when the bus is done ("3 of 4 updated"; "done" when
// empty), and what follows "failed: " or "stopped: " otherwise.
std::string busStateText(const BusState& state);

// "3 buses: 1 scanning, 1 updating, 1 done": how many stand where, the empty kinds left out.
std::string busesTotalText(const std::vector<BusState>& states);

// "and 82 more: 40 waiting, 42 done": the buses of `states` left without a line of their own.
std::string moreBusesText(const std::vector<BusState>& states);

// How busy a bus is, for choosing whose lines to show when not all fit: 0 for a bus updating,
// then those scanning, starting, waiting, and last those that have finished.
int busyness(const BusState& state);

// The columns a UTF-8 text takes on a terminal, one per character.
std::size_t columnsOf(std::string_view text);

// The text cut to at most `columns`, never inside a character.
std::string fitToColumns(std::string_view text, std::size_t columns);

}  // namespace trovex::cli
