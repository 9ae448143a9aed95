#pragma once

#include "core/bytes.h"
#include "core/controller_numbers.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace trovex {

// Requests of the firmware update that talk to the loader. The payloads before framing.

// A keyword ("PROG" starts the loader and its transfer, "NEXT" asks it to go on) to the
// controller with this serial number.
Bytes rqLoaderKeyword(SerialNo serialNo, std::string_view keyword);
// The answer to a block request: its first nine bytes as received, then the block.
Bytes rqBlockData(const Bytes& blockRequest, std::span<const std::uint8_t> block);
// The answer to a name request: up to nine bytes of it as received, then the file name in
// the controllers' code page.
Bytes rqFileName(const Bytes& nameRequest, const Bytes& fileName);

}  // namespace trovex
