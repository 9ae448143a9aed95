#pragma once

#include "core/bytes.h"
#include "firmware/image_from_file.h"
#include "firmware/image_source.h"

#include <string>

namespace trovex {

// An image's bytes already in memory, as a page uploads them.
class ImageBytes final : public ImageSource {
public:
    explicit ImageBytes(Bytes bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t size() const override { return bytes_.size(); }

private:
    Bytes readInside(std::uint64_t offset, std::uint64_t count) override;

    Bytes bytes_;
};

// Reads an image held in memory as readImageFile reads one from a file: its description, then
// its firmware, or the words that refuse it. `name` stands for the file's path: the loader is sent it.
ImageReading readImageBytes(const std::string& name, Bytes bytes, const TextLookup& text);

}  // namespace trovex
