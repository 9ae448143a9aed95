/*
 * Serves image reads from bytes held in memory, so that an upload goes through the same readImage
 * as a file.
 */
#include "firmware/image_bytes.h"

#include <utility>

namespace trovex {

Bytes ImageBytes::readInside(std::uint64_t offset, std::uint64_t count) {
    // The iterator arithmetic has no check of its own: ImageSource::read has already refused
    // ranges past size().
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(first, first + static_cast<std::ptrdiff_t>(count));
}

ImageReading readImageBytes(const std::string& name, Bytes bytes, const TextLookup& text) {
    ImageBytes image(std::move(bytes));
    return readImage(image, name, text);
}

}  // namespace trovex
