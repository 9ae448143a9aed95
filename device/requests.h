#pragma once

#include "core/bytes.h"
#include "core/controller_numbers.h"

#include <cstdint>

namespace trovex {

// Command bytes of the common controller requests.
constexpr std::uint8_t cmdInfo = 0xFD;      // device information (argument 0) or information line n
constexpr std::uint8_t cmdNetAdr = 0xF0;    // read or set the network address
constexpr std::uint8_t cmdConfig = 0x09;    // memory size and working mode
constexpr std::uint8_t cmdOpenDoor = 0x07;  // open the door

// First byte of a request: whom it is meant for.
constexpr std::uint8_t kBySerialNo = 0x20;  // serial number (or network address and 0xFF) follows
constexpr std::uint8_t kByNetAdr = 0x01;    // network address follows

// Request payloads before framing. Serial numbers go little-endian, every byte raw.
Bytes rqDevInfoSN(SerialNo serialNo);
Bytes rqDevInfoNA(NetAdr netAdr);
Bytes rqInfoLine(SerialNo serialNo, std::uint8_t line);
Bytes rqConfig(NetAdr netAdr);
Bytes rqGetNetAdr(SerialNo serialNo);
Bytes rqSetNetAdr(SerialNo serialNo, NetAdr newNetAdr);
Bytes rqOpenDoor(NetAdr netAdr);

// How long each request waits for its reply; the controller confirms a new address sooner
// than it answers anything else.
constexpr int kReplyWaitMs = 600;
constexpr int kSetNetAdrWaitMs = 500;

}  // namespace trovex
