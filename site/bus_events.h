#pragma once

#include "site/bus_name.h"
#include "core/operator.h"
#include "link/serial_facility.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::site {

// What a bus is busy with, for its status line ("scanning", "seeking bootloaders 40/255").
struct BusStatus {
    enum class Phase {
        Scanning,            // the serial-number search and the scans after it; no count known
        SeekingBootloaders,  // the direct scan in the loader link: `done` of `total` addresses asked
        Updating,            // the update phase has begun; busProgress tells each transfer
    };
    Phase phase = Phase::Scanning;
    std::size_t done = 0;
    std::size_t total = 0;  // 0: no count to show
};

// One controller's transfer on a bus: "S/N 1234 2 of 9, 42 %", with the time of the values on
// the bus's serial clock (virtual in tests), so that a rate and a time left can be drawn from them.
struct BusTransfer {
    int serialNo = 0;
    std::size_t position = 0;  // 1-based, of `count` planned on this bus
    std::size_t count = 0;
    Progress progress;
    SerialFacility::Clock::time_point at{};
};

// How a bus ended its phase.
struct BusOutcome {
    enum class Kind {
        Done,     // the phase did all it was asked
        Failed,   // the port was refused or lost, the scan did not complete, an update failed
        Stopped,  // a stop from outside ended it at its safe point
    };
    Kind kind = Kind::Done;
    std::string text;  // one short line: "done", "3 of 4 updated", "port refused: No such port"
};

// What the buses of a many-bus command tell while they run, as values: a front end draws from
// them (the live view on a terminal), or writes the lines alone (elsewhere). `bus` is an index in
// the list `begin` named. Every call but begin and end comes from the bus's own thread, several
// buses at once: an implementation guards itself. Calls of one bus come in the order they happen.
class BusEvents {
public:
    virtual ~BusEvents() = default;

    // A phase of the command starts (the scans, then the updates of `update --all`) over
    // `buses`; called on the command's thread before any bus thread of the phase starts.
    virtual void begin(const std::vector<BusName>& buses) = 0;
    // A bus's thread has started work (with --jobs, a bus waits until a place frees).
    virtual void busStarted(std::size_t bus) = 0;
    // The bus's step changed, or its count moved on.
    virtual void busStatus(std::size_t bus, const BusStatus& status) = 0;
    // A transfer on the bus moved on: from the operator's progress values, never from its lines.
    virtual void busProgress(std::size_t bus, const BusTransfer& transfer) = 0;
    // One whole line of the bus's log, final, without its line end: an implementation shows it
    // (above a live view, or headed with the bus's name) or drops it, but never splits it. A
    // line break in it is a device's, in its text (see Operator::addDeviceLine): it is shown
    // within the line.
    virtual void busLine(std::size_t bus, std::string_view line) = 0;
    // One whole line of the program's own about the bus, or an error box's text with its reason:
    // what a single-bus run writes on standard error. Shown or dropped as busLine, never split.
    virtual void busNote(std::size_t bus, std::string_view line) = 0;
    // The bus's phase is over; no further call names it until the next begin. A bus still waiting
    // for its turn when a stop came is finished (Stopped) without having started.
    virtual void busFinished(std::size_t bus, const BusOutcome& outcome) = 0;
    // Every bus thread of the phase has ended; called on the command's thread, after which the
    // command writes its tables and questions to the streams itself: nothing live may be left drawn.
    virtual void end() = 0;
};

}  // namespace trovex::site
