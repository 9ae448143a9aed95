#pragma once

#include "site/saved_scan.h"
#include "cli/session.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {

// What `scan --save` and `--compare` do with their files, for one bus or a site's.

// The saved scans to compare with, one bus's or a site's, or nothing after a line naming the
// file and why it is not one.
std::optional<std::vector<site::SavedBus>> readScansToCompare(const Session& session,
                                                              const std::filesystem::path& path);

// The saved scans the file at `path` holds now, read without a word: nothing when it is missing
// or is not a saved scan. What --save is about to replace.
std::optional<std::vector<site::SavedBus>> scansSavedIn(const std::filesystem::path& path);

// False after the line saying why, when --save names a file that cannot take the scan: tried
// before anything is sent. Only a regular file is replaced, never a device or a FIFO.
bool saveTargetUsable(const Session& session);

}  // namespace trovex::cli
