/*
 * Checks a range against the size before the subclass's readInside sees it.
 */
#include "firmware/image_source.h"

namespace trovex {

Bytes ImageSource::read(std::uint64_t offset, std::uint64_t count) {
    const std::uint64_t total = size();
    // Subtracting avoids the overflow of offset + count: with a total of 100 and an offset of 90,
    // a count of 11 is refused.
    if (offset > total || count > total - offset) throw ImageFileError(ImageFileError::Step::Read, 0);
    return readInside(offset, count);
}

}  // namespace trovex
