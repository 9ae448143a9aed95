#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovex {

// The controller's command that carries the loader keywords.
constexpr std::uint8_t cmdLoader = 0xFE;

// The loader keywords, ASCII on the wire whatever the operator's language.
constexpr std::string_view kProgKeyword = "PROG";  // starts the loader, and then its transfer
constexpr std::string_view kNextKeyword = "NEXT";  // asks the loader to go on
constexpr std::string_view kBootNotice = "BOOT";   // the loader's notice that the transfer starts

// What the loader asks for, at kLoaderRequestAt of its replies.
enum class LoaderRequest : std::uint8_t {
    block = 0x01,  // payload bytes: offset at 5-7, count at 8
    name = 0x02,   // the image's file name
    wait = 0x80,   // time to wait before going on
    end = 0xFF,    // the transfer's result: EndStatus at 5
};

// Loader replies: bytes 0-3 are the loader's own and go back to it unchanged.
constexpr std::size_t kLoaderRequestAt = 4;
constexpr std::size_t kBlockOffsetAt = 5;  // little-endian payload offset
constexpr std::size_t kBlockOffsetSize = 3;
constexpr std::size_t kBlockCountAt = kBlockOffsetAt + kBlockOffsetSize;
constexpr std::size_t kEndStatusAt = 5;
// The block and name answers start with this much of the loader's request.
constexpr std::size_t kEchoedRequestLength = 9;

}  // namespace trovex
