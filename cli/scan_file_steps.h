#pragma once

#include "site/saved_scan.h"
#include "cli/session.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {

// What `scan --save` and `--compare` do with their files, for one bus or a site's.

// The text of the saved scan to compare with, or nothing after a line naming the file and why.
std::optional<std::string> savedScanFileText(const Session& session, const std::filesystem::path& path);
// The line saying the file at `path` is not a saved scan, and why.
void noteNotASavedScan(const Session& session, const std::filesystem::path& path, const site::SavedScanError& error);

// False after the line saying why, when --save names a file that cannot take the scan: tried
// before anything is sent. Only a regular file is replaced, never a device or a FIFO.
bool saveTargetUsable(const Session& session);

}  // namespace trovex::cli
