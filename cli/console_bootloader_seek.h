#pragma once

#include "cli/session.h"
#include "scan/bootloader_seek.h"

#include <optional>

namespace trovex::cli {

// The seek of bootloaders --bootloaders asks for, over its --addresses and waiting as --thorough
// asks, with the time left shown beside its progress line on a terminal; none without --bootloaders.
std::optional<BootloaderSeek> consoleBootloaderSeek(const Session& session);

}  // namespace trovex::cli
