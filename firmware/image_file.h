#pragma once

#include "firmware/image_source.h"

#include <memory>
#include <string>

namespace trovex {

// An image file held for reading by this program alone, from opening to the
// end of the object: another program that takes the file's lock fails to open
// it meanwhile, and this one fails to open a file another program holds.
class ImageFile final : public ImageSource {
public:
    // Throws ImageFileError (Open) when the file cannot be opened or is held.
    explicit ImageFile(const std::string& path);
    ~ImageFile() override;

    std::uint64_t size() const override { return size_; }

private:
    Bytes readInside(std::uint64_t offset, std::uint64_t count) override;

    struct Held;  // the system's hold on the file, one kind per system
    std::unique_ptr<Held> file_;
    std::uint64_t size_ = 0;
};

}  // namespace trovex
