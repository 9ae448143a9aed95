#pragma once

#include "core/unique_fd.h"

#include <string>

namespace trovex::sim {

// A pseudo-terminal the tool opens as a serial port through a symlink. The slave is raw, and
// a slave descriptor stays open here so the master sees no hang-up while the tool has the
// port closed. The symlink goes with the link.
class PtyLink {
public:
    // Replaces a symlink already at `linkPath`, never another kind of file. Throws
    // std::system_error naming the step that failed.
    explicit PtyLink(std::string linkPath);
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    int master() const { return master_.get(); }
    const std::string& slavePath() const { return slavePath_; }
    const std::string& linkPath() const { return linkPath_; }

private:
    UniqueFd master_;
    UniqueFd slave_;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace trovex::sim
