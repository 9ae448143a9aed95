/*
 * Starts from the whole range and strikes out each address held on the bus itself; the remaining
 * ones keep their order.
 */
#include "scan/bootloader_seek.h"

namespace trovex {

std::vector<std::uint8_t> unheldNetAdrs(const std::vector<FoundDevice>& found, NetAdrRange range) {
    std::vector<std::uint8_t> unheld = netAdrsIn(range);
    for (const FoundDevice& device : found) {
        if (device.behindTorvoNet || device.info.LoaderActive() || !device.info.NetAdr) continue;
        std::erase(unheld, *device.info.NetAdr);
    }
    return unheld;
}

}  // namespace trovex
