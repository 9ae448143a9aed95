#include "firmware/loader_requests.h"

#include "device/requests.h"
#include "firmware/loader_protocol.h"

#include <algorithm>

namespace trovex {
namespace {

Bytes echoedRequest(const Bytes& request) {
    return Bytes(request.begin(),
                 request.begin() + static_cast<std::ptrdiff_t>(std::min(request.size(), kEchoedRequestLength)));
}

}  // namespace

Bytes rqLoaderKeyword(SerialNo serialNo, std::string_view keyword) {
    Bytes request(keyword.begin(), keyword.end());
    request.insert(request.begin(), {kBySerialNo, lowByte(serialNo.value()), highByte(serialNo.value()), cmdLoader});
    return request;
}

Bytes rqBlockData(const Bytes& blockRequest, std::span<const std::uint8_t> block) {
    Bytes request = echoedRequest(blockRequest);
    request.insert(request.end(), block.begin(), block.end());
    return request;
}

Bytes rqFileName(const Bytes& nameRequest, const Bytes& fileName) {
    Bytes request = echoedRequest(nameRequest);
    request.insert(request.end(), fileName.begin(), fileName.end());
    return request;
}

}  // namespace trovex
