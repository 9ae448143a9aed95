/*
 * Cuts the payload off the end of an image file, using the length stored in its last four bytes.
 */
#include "sim/image_payload.h"

#include "core/little_endian.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

namespace trovex::sim {
namespace {

constexpr std::size_t kLengthSize = 4;

}  // namespace

Bytes readImagePayload(const std::filesystem::path& image) {
    std::ifstream file(image, std::ios::binary);
    if (!file) throw ImageError("cannot read " + image.string() + ": " + std::strerror(errno));
    const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
    if (file.bad()) throw ImageError("cannot read " + image.string());
    // Without this test, last() below would reach before the start of a shorter file.
    if (bytes.size() < kLengthSize) throw ImageError(image.string() + " is too short to be an image");
    const std::uint64_t length = littleEndian(std::span(bytes).last(kLengthSize));
    // The length counts its own four bytes: in a 1000-byte file, 100 yields bytes 900 to 999,
    // length field included.
    if (length < kLengthSize || length > bytes.size())
        throw ImageError(image.string() + " names a payload of " + std::to_string(length) + " bytes in a file of " +
                         std::to_string(bytes.size()));
    return Bytes(bytes.end() - static_cast<std::ptrdiff_t>(length), bytes.end());
}

}  // namespace trovex::sim
