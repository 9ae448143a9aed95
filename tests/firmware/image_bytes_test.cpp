/*
 * Reads the demo image in full and cut short, once through a file and once from memory, and
 * compares the two results. Both readers get the same bytes, path and text lookup, so a difference
 * can only come from the way the bytes are reached. Either both give an image with equal contents,
 * or both give the same error words.
 */
#include "firmware/image_bytes.h"

#include "core/catalogue/catalogue.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

std::string english(TextId id) { return std::string(catalogue::message(id, Language::English)); }

// An image uploaded to the page is read as the same file would be: the same image, or the same words.
TEST(ImageBytes, ReadAsTheSameFileIs) {
    const std::string file = test::fileBytes(TROVEX_DEMO_IMAGE);
    // An empty file would make size() - 1 below wrap round to a huge count.
    ASSERT_FALSE(file.empty());
    const test::FreshFolder folder("image_bytes");
    for (const std::size_t size : {file.size(), file.size() - 1, std::size_t{10}, std::size_t{0}}) {
        SCOPED_TRACE(size);
        const Bytes bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string path = (folder.path() / "demo.rom").string();
        test::writeFileBytes(path, bytes);
        const ImageReading fromFile = readImageFile(path, english);
        const ImageReading fromBytes = readImageBytes(path, bytes, english);
        // Must stop here on a mismatch: std::get below throws for the alternative not held.
        ASSERT_EQ(fromFile.index(), fromBytes.index());
        if (const auto* image = std::get_if<LoadedImage>(&fromBytes)) {
            const LoadedImage& expected = std::get<LoadedImage>(fromFile);
            EXPECT_EQ(image->firmware, expected.firmware);
            EXPECT_EQ(image->description.textLines, expected.description.textLines);
            EXPECT_EQ(image->payloadLength, expected.payloadLength);
        } else {
            EXPECT_EQ(std::get<ErrorBoxText>(fromBytes).text, std::get<ErrorBoxText>(fromFile).text);
            EXPECT_EQ(std::get<ErrorBoxText>(fromBytes).detail, std::get<ErrorBoxText>(fromFile).detail);
        }
    }
}

}  // namespace
}  // namespace trovex
