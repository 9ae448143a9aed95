/*
 * Parses an image from its end backwards, then its description forwards. The last 4 bytes give the
 * payload length, which locates the description length just before the payload, which in turn
 * locates the first description field. Lengths that contradict the size give an empty result,
 * while bytes that are missing raise ImageFileError with 0. readFirmware finds the payload length
 * again by itself, so it does not depend on an earlier readImageDescription.
 */
#include "firmware/image_reader.h"

#include "core/code_page.h"
#include "core/little_endian.h"

#include <algorithm>

namespace trovex {
namespace {

// Reads fields one after another from a position in the image.
class FieldReader {
public:
    FieldReader(ImageSource& image, std::uint64_t position) : image_(image), position_(position) {}

    // The position moves on only after a successful read, since a read past the end throws first.
    Bytes bytes(std::uint64_t count) {
        Bytes read = image_.read(position_, count);
        position_ += count;
        return read;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(littleEndian(bytes(2))); }
    std::uint32_t u32() { return littleEndian(bytes(4)); }

private:
    ImageSource& image_;
    std::uint64_t position_;
};

// The payload length, from the last 4 bytes.
std::uint32_t readPayloadLength(ImageSource& image) {
    const std::uint64_t size = image.size();
    if (size < kLengthFieldSize) throw ImageFileError(ImageFileError::Step::Read, 0);
    return FieldReader(image, size - kLengthFieldSize).u32();
}

}  // namespace

bool endsTextList(const std::string& line, std::span<const std::string> keywords) {
    return std::ranges::any_of(keywords, [&](const std::string& keyword) {
        // An empty keyword is skipped because find would match it in every line and end the list
        // at once.
        return !keyword.empty() && line.find(keyword) != std::string::npos;
    });
}

std::optional<ImageDescription> readImageDescription(ImageSource& image, std::span<const std::string> keywords) {
    const std::uint64_t size = image.size();
    const std::uint64_t payloadLength = readPayloadLength(image);
    // A payload length equal to the size passes here but leaves payloadStart at 0, which the next
    // check reports as a file that ends too early.
    if (payloadLength > size) return std::nullopt;
    // The description length sits just before the payload, when the file has room for it.
    const std::uint64_t payloadStart = size - payloadLength;
    if (payloadStart < kLengthFieldSize) throw ImageFileError(ImageFileError::Step::Read, 0);
    // With a size of 1000 and a payload length of 600, payloadStart is 400 and this word is read
    // at 396; if it holds 100, the fields start at 300.
    const std::uint64_t descriptionLength = FieldReader(image, payloadStart - kLengthFieldSize).u32();
    if (descriptionLength > payloadStart) return std::nullopt;

    FieldReader fields(image, payloadStart - descriptionLength);
    ImageDescription description;
    const Bytes typeAndVersion = fields.bytes(4);
    description.type = typeAndVersion[0];
    description.versionMajor = typeAndVersion[1];
    description.versionMinor = typeAndVersion[2];
    fields.bytes(4);  // reserved
    for (SerialRange& range : description.serialRanges) {
        range.first = fields.u16();
        range.last = fields.u16();
    }
    // Each pass consumes at least the 2-byte length word, so a list with no end mark stops with
    // ImageFileError at the end of the image.
    for (;;) {
        const std::uint16_t length = fields.u16();
        // A length of 130 is still a line and 131 ends the list; a length of 0 gives an empty line
        // and the list goes on.
        if (length > kMaxTextLineLength) break;
        std::string line = ansiToUtf8(fields.bytes(length));
        // Tested before the push, because the move leaves `line` without its text; the keyword
        // line itself is kept.
        const bool last = endsTextList(line, keywords);
        description.textLines.push_back(std::move(line));
        if (last) break;
    }
    return description;
}

Bytes readFirmware(ImageSource& image) {
    // The sum is 64-bit, so a length word near the 32-bit maximum cannot wrap and slip past the
    // check below.
    const std::uint64_t length = readPayloadLength(image) + kLengthFieldSize;
    if (length > image.size()) throw ImageFileError(ImageFileError::Step::Read, 0);
    return image.read(image.size() - length, length);
}

}  // namespace trovex
