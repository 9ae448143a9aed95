#pragma once

#include <windows.h>

#include <optional>

namespace trovex::cli {

// The escape sequences the progress bar and the live board redraw with, turned on for a console
// output while this lives, where the console allows it; the console gets its mode back afterwards.
// Off a console (a file, a pipe, NUL), and on a console that refuses them, the program prints
// plain lines instead, as it does off a terminal.
class VirtualTerminalOutput {
public:
    explicit VirtualTerminalOutput(HANDLE output);
    ~VirtualTerminalOutput();
    VirtualTerminalOutput(const VirtualTerminalOutput&) = delete;
    VirtualTerminalOutput& operator=(const VirtualTerminalOutput&) = delete;

    // Whether the output draws the escape sequences, so lines may be redrawn in place.
    bool drawsSequences() const { return drawsSequences_; }

private:
    HANDLE output_;
    std::optional<DWORD> modeBefore_;  // the console's mode, when this turned the sequences on
    bool drawsSequences_ = false;
};

}  // namespace trovex::cli
