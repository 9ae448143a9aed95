#include "sim/device_framing.h"

#include "link/framing.h"
#include "link/link_mode.h"

#include <algorithm>
#include <numeric>

namespace trovex::sim {
namespace {

namespace normal {
constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kEnd = 0xF5;
constexpr std::uint8_t kEscape = 0xFF;
}  // namespace normal

namespace loader {
constexpr std::uint8_t kEnd = 0xC0;
constexpr std::uint8_t kEscape = 0xDB;
constexpr std::uint8_t kEscapedEnd = 0xDC;
constexpr std::uint8_t kEscapedEscape = 0xDD;
constexpr std::uint8_t kRequestBase = 0x55;
constexpr std::uint8_t kReplyBase = 0xAA;
// A request's first byte goes out shifted, or as this mark when it is a low value; the only
// low first byte the tool sends is 0x01.
constexpr std::uint8_t kLowFirstByteMark = 0x61;
constexpr std::uint8_t kLowFirstByte = 0x01;
constexpr std::uint8_t kFirstByteShift = 0x50;
}  // namespace loader

std::uint8_t sumOf(std::uint8_t base, const Bytes& bytes)
{
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), unsigned{base}));
}

std::uint8_t xorFrom(const Bytes& bytes, std::size_t first)
{
    std::uint8_t check = 0;
    for (std::size_t i = first; i < bytes.size(); ++i)
        check ^= bytes[i];
    return check;
}

}  // namespace

std::optional<Bytes> decodeNormalRequest(const Bytes& write)
{
    const auto start = std::find(write.rbegin(), write.rend(), normal::kStart);
    if (start == write.rend())
        return std::nullopt;
    const auto first = start.base();  // just after the start byte
    const auto end = std::find(first, write.end(), normal::kEnd);
    if (end == write.end())
        return std::nullopt;
    Bytes body;
    for (auto it = first; it != end; ++it) {
        if (*it != normal::kEscape) {
            body.push_back(*it);
            continue;
        }
        if (++it == end)
            return std::nullopt;
        switch (*it) {
        case 0x01: body.push_back(normal::kStart); break;
        case 0x02: body.push_back(normal::kEnd); break;
        case 0x03: body.push_back(normal::kEscape); break;
        default: return std::nullopt;
        }
    }
    if (body.empty())
        return std::nullopt;
    const std::uint8_t check = body.back();
    body.pop_back();
    if (xorFrom(body, 2) != check)
        return std::nullopt;
    return body;
}

std::optional<Bytes> decodeLoaderRequest(const Bytes& write)
{
    Bytes body;
    auto it = write.begin();
    for (; it != write.end() && *it != loader::kEnd; ++it) {
        if (*it != loader::kEscape) {
            body.push_back(*it);
            continue;
        }
        if (++it == write.end())
            return std::nullopt;
        if (*it == loader::kEscapedEnd)
            body.push_back(loader::kEnd);
        else if (*it == loader::kEscapedEscape)
            body.push_back(loader::kEscape);
        else
            return std::nullopt;
    }
    if (it == write.end() || body.size() < 2 || sumOf(loader::kRequestBase, body) != 0)
        return std::nullopt;
    Bytes payload(body.begin() + 1, body.end());
    payload[0] = payload[0] == loader::kLowFirstByteMark
                     ? loader::kLowFirstByte
                     : static_cast<std::uint8_t>(payload[0] - loader::kFirstByteShift);
    return payload;
}

Bytes encodeNormalReply(std::uint8_t lead0, std::uint8_t lead1, const Bytes& data, bool badCheck)
{
    Bytes payload = data;
    payload.insert(payload.begin(), {lead0, lead1});
    Bytes frame = GetPack(cmNormal, payload);
    if (badCheck) {
        // The check byte stands before the end byte, escaped when it is 0xFA, 0xF5 or 0xFF;
        // 0x00 and 0x01 need no escape, and one of them differs from it.
        const std::size_t endIndex = frame.size() - 1;
        const bool escaped = frame[endIndex - 2] == normal::kEscape;
        const std::size_t checkIndex = endIndex - (escaped ? 2 : 1);
        const std::uint8_t wrong = xorFrom(data, 0) == 0x00 ? 0x01 : 0x00;
        frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(checkIndex), frame.begin() + static_cast<std::ptrdiff_t>(endIndex));
        frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(checkIndex), wrong);
    }
    return frame;
}

Bytes encodeLoaderReply(const Bytes& payload, bool badCheck)
{
    Bytes body{0};
    body.insert(body.end(), payload.begin(), payload.end());
    body[0] = static_cast<std::uint8_t>(-sumOf(loader::kReplyBase, payload) + (badCheck ? 1 : 0));
    Bytes frame;
    for (std::uint8_t byte : body) {
        if (byte == loader::kEnd)
            frame.insert(frame.end(), {loader::kEscape, loader::kEscapedEnd});
        else if (byte == loader::kEscape)
            frame.insert(frame.end(), {loader::kEscape, loader::kEscapedEscape});
        else
            frame.push_back(byte);
    }
    frame.push_back(loader::kEnd);
    return frame;
}

}  // namespace trovex::sim
