#pragma once

namespace trovex {

// Asks the driver to pass received bytes on at once instead of on its timer
// (USB adapters); drivers without the flag are left as they are. True when this
// call set the flag, which dropLowLatency then clears again.
bool requestLowLatency(int fd);
void dropLowLatency(int fd);

// True for a legacy UART slot the driver lists without hardware behind it.
bool isPhantomUart(int fd);

}  // namespace trovex
