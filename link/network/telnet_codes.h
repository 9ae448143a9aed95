#pragma once

#include <cstdint>

namespace trovex {

// Telnet's command bytes and the options the tool negotiates.
namespace telnet {

constexpr std::uint8_t kIac = 255;  // "interpret as command"; doubled, a data byte 0xFF
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSubnegotiationBegin = 250;
constexpr std::uint8_t kSubnegotiationEnd = 240;

constexpr std::uint8_t kOptionBinary = 0;
constexpr std::uint8_t kOptionComPort = 44;

}  // namespace telnet

// Com Port Control (RFC 2217): the client's commands inside a COM-PORT-OPTION subnegotiation,
// and the values the tool sends with them. The server answers a command with the command plus
// kServerReply and the value it has set.
namespace com_port {

constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kPurgeData = 12;
constexpr std::uint8_t kServerReply = 100;

constexpr std::uint8_t kEightDataBits = 8;
constexpr std::uint8_t kNoParity = 1;
constexpr std::uint8_t kOneStopBit = 1;
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kRtsOff = 12;
constexpr std::uint8_t kPurgeReceive = 1;
constexpr std::uint8_t kPurgeTransmit = 2;
constexpr std::uint8_t kPurgeBoth = 3;

}  // namespace com_port

}  // namespace trovex
