/*
 * Builds an image's bytes front to back in the layout that readImageDescription locates from the
 * end. Each length is written after the bytes it counts, so it is taken from what is already in
 * place.
 */
#include "firmware/image_writer.h"

namespace trovex {
namespace {

void putU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(Bytes& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

Bytes writeImage(const ImageContent& content) {
    // The fourth byte fills the version word; the reader skips it.
    Bytes image{content.type, content.versionMajor, content.versionMinor, 0};
    putU32(image, 0);  // reserved
    for (const SerialRange& range : content.serialRanges) {
        putU16(image, range.first);
        putU16(image, range.last);
    }
    for (const Bytes& line : content.textLines) {
        putU16(image, static_cast<std::uint16_t>(line.size()));
        image.insert(image.end(), line.begin(), line.end());
    }
    if (content.listEnd) putU16(image, *content.listEnd);
    // With no text lines and a list end, the fields take 4 + 4 + 16 + 2 = 26 bytes, so 30 is
    // written. With 100 bytes of firmware the last word is 104 and the image 134 bytes long, and
    // the reader finds the payload at 134 - 104 = 30.
    putU32(image, static_cast<std::uint32_t>(image.size() + kLengthFieldSize));
    image.insert(image.end(), content.firmware.begin(), content.firmware.end());
    putU32(image, static_cast<std::uint32_t>(content.firmware.size() + kLengthFieldSize));
    return image;
}

}  // namespace trovex
