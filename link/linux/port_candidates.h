#pragma once

#include "link/serial_facility.h"

#include <filesystem>
#include <vector>

namespace trovex {

// The system's serial devices that sit on real hardware, ordered by name.
std::vector<PortCandidate> serialDeviceCandidates();

// The symlinks in `folder` that point to a pseudo-terminal, ordered by name
// (a simulated converter appears this way). Outside /dev the data is the full path.
std::vector<PortCandidate> ptyLinkCandidates(const std::filesystem::path& folder);

}  // namespace trovex
