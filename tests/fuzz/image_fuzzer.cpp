// Feeds arbitrary bytes to the image reader as a whole image file. A read either
// fails as "the file ends first" or gives a description whose text builds, and
// then the copy of the payload must succeed and be the file's tail.
#include "firmware/image_reader.h"
#include "firmware/image_texts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class MemoryImage final : public trovex::ImageSource {
public:
    MemoryImage(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t size() const override { return size_; }

private:
    trovex::Bytes readInside(std::uint64_t offset, std::uint64_t count) override {
        return trovex::Bytes(data_ + offset, data_ + offset + count);
    }

    const std::uint8_t* data_;
    std::size_t size_;
};

std::string text(trovex::TextId id) {
    switch (id) {
        case trovex::TextId::bildKeyword:
            return "bild";
        case trovex::TextId::buildKeyword:
            return "build";
        default:
            return "[" + std::to_string(static_cast<int>(id)) + "]";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryImage image(data, size);
    const std::vector<std::string> keywords = trovex::descriptionKeywords(text);
    std::optional<trovex::ImageDescription> description;
    try {
        description = trovex::readImageDescription(image, keywords);
    } catch (const trovex::ImageFileError& error) {
        if (error.step() != trovex::ImageFileError::Step::Read || error.error() != 0) std::abort();
        return 0;
    }
    if (!description) return 0;

    // Only the last line may end the list.
    const auto& lines = description->textLines;
    if (!lines.empty() && std::any_of(lines.begin(), lines.end() - 1,
                                      [&](const std::string& line) { return trovex::endsTextList(line, keywords); }))
        std::abort();
    const std::string s = trovex::descriptionText(*description, text);
    if (trovex::imageInfoText("fuzz.rom", s, text).empty() || trovex::questionText(s, text).empty()) std::abort();

    trovex::Bytes firmware;
    try {
        firmware = trovex::readFirmware(image);
    } catch (const trovex::ImageFileError&) {
        std::abort();  // a readable description means the payload fits
    }
    if (firmware.size() > size || !std::equal(firmware.begin(), firmware.end(), data + size - firmware.size()))
        std::abort();
    return 0;
}
