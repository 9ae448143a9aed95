/*
 * Builds the payloads sent to the loader: a keyword behind a serial number header, or an answer
 * that opens with the loader's own request bytes and appends the data asked for.
 */
#include "firmware/loader_requests.h"

#include "device/requests.h"
#include "firmware/loader_protocol.h"

#include <algorithm>
#include <iterator>

namespace trovex {
namespace {

// The request's echoed bytes, with room for what follows them.
Bytes echoedRequest(const Bytes& request, std::size_t followedBy) {
    // A name request is accepted from five bytes up, so a fixed nine could run past its end.
    const std::size_t echoed = std::min(request.size(), kEchoedRequestLength);
    Bytes answer;
    answer.reserve(echoed + followedBy);
    answer.insert(answer.end(), request.begin(), request.begin() + static_cast<std::ptrdiff_t>(echoed));
    return answer;
}

}  // namespace

Bytes rqLoaderKeyword(SerialNo serialNo, std::string_view keyword) {
    const std::uint8_t header[] = {kBySerialNo, lowByte(serialNo.value()), highByte(serialNo.value()), cmdLoader};
    // Sized first and filled: GCC 12 warns, wrongly, of the copies that appending makes.
    Bytes request(std::size(header) + keyword.size());
    // The inner copy returns the position after the four header bytes, where the keyword then
    // goes; "PROG" makes eight bytes in all.
    std::copy(keyword.begin(), keyword.end(), std::copy(std::begin(header), std::end(header), request.begin()));
    return request;
}

Bytes rqBlockData(const Bytes& blockRequest, std::span<const std::uint8_t> block) {
    Bytes request = echoedRequest(blockRequest, block.size());
    request.insert(request.end(), block.begin(), block.end());
    return request;
}

Bytes rqFileName(const Bytes& nameRequest, const Bytes& fileName) {
    Bytes request = echoedRequest(nameRequest, fileName.size());
    request.insert(request.end(), fileName.begin(), fileName.end());
    return request;
}

}  // namespace trovex
