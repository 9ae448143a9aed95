// What the load shows for images made with the writer, one case per rule of the
// description and of the two lengths that locate it.
#include "core/code_page.h"
#include "firmware/image_writer.h"
#include "tests/firmware/image_load_fixture.h"

#include <gmock/gmock.h>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

// Rejected is a length that puts the start of the payload or of the description before the start
// of the file. ReadFailed is data that cannot be read where the lengths and the text list place
// it. They show different boxes, and both must leave the load state alone.
enum class Outcome { Loaded, Rejected, ReadFailed };

struct DescriptionCase {
    // Becomes the gtest parameter name, so it must be unique and made of letters and digits.
    std::string name;
    Bytes image;
    Outcome outcome;
    Lines shown;  // the log view below the file's name, when loaded
};

// A short list needs a line like "build 1" or a listEnd to close it. Without either, the reader
// goes on into the description length and takes its low word for the length of one more line.
ImageContent content(const std::vector<std::string>& lines, std::optional<std::uint16_t> listEnd = {}) {
    ImageContent c;
    c.type = 0x1A;
    c.versionMajor = 3;
    c.versionMinor = 12;
    c.serialRanges[0] = {1, 0xFFFF};
    for (const std::string& line : lines) c.textLines.push_back(utf8ToAnsi(line));
    c.listEnd = listEnd;
    c.firmware = {0xAA, 0xBB};
    return c;
}

// The description length, the firmware AA BB and the payload length: what the load keeps.
constexpr std::ptrdiff_t kLengthsAndFirmware = 4 + 2 + 4;

const std::string kTypeLine = "Controller type is 0x1A. Version firmware 3.12";
const std::string kAllSerials = "Serial numbers of controllers: All";

// The first empty line parts the header from the text; the last comes from the line break that
// ends the description.
Lines shownWith(const std::string& typeLine, const std::string& serialLine, Lines textLines) {
    Lines shown{typeLine, serialLine, ""};
    shown.insert(shown.end(), textLines.begin(), textLines.end());
    shown.push_back("");
    return shown;
}
Lines shownLines(Lines textLines) { return shownWith(kTypeLine, kAllSerials, std::move(textLines)); }

// Pairs are written in the order given, skipped ones included, because a pair's place decides
// whether a comma goes before it.
Bytes withRanges(std::array<SerialRange, kSerialRangeCount> ranges) {
    ImageContent c = content({"build 1"});
    c.serialRanges = ranges;
    return writeImage(c);
}

// Writes low byte first over four bytes that must already exist; the image does not grow.
void putU32(Bytes& image, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The image with its payload length (the last field) or description length (before the payload) changed.
Bytes withPayloadLength(Bytes image, std::uint32_t length) {
    putU32(image, image.size() - 4, length);
    return image;
}
Bytes withDescriptionLengthPlus(Bytes image, std::uint32_t more) {
    // The field lies 4 + 2 + 4 = 10 bytes before the end. This holds only for images with the
    // two-byte firmware that content() gives.
    const std::size_t field = image.size() - kLengthsAndFirmware;
    const std::uint32_t length = image[field] | image[field + 1] << 8 | image[field + 2] << 16 | image[field + 3] << 24;
    putU32(image, field, length + more);
    return image;
}

// The last cases move the payload's start, which is the file size less the payload length. A
// length of size + 1 starts before the file. A length of size starts at byte 0 and size - 3 at
// byte 3, and neither leaves the four bytes that the description length needs in front.
std::vector<DescriptionCase> descriptionCases() {
    const Bytes plain = writeImage(content({"build 1"}));
    Bytes unusedBytesSet = plain;
    // Bytes 0 to 2 hold the type and the version, and the serial pairs begin at byte 8; the five
    // between must not change what is shown.
    for (const std::size_t unused : {3, 4, 5, 6, 7}) unusedBytesSet[unused] = 0xEE;
    ImageContent type5 = content({"build 1"});
    type5.type = 0x05;
    type5.versionMajor = 1;
    type5.versionMinor = 0;
    ImageContent noFirmware = content({"a"});
    // The description length is now 8 + 16 + (2 + 1) + 4 = 31. Read as a line length it is not
    // above 130, so the reader wants 31 bytes where only 2 + 4 = 6 are left.
    noFirmware.firmware.clear();

    // A pair (1, 65535) shows as All, equal ends as one number, others as (first-last) even when
    // reversed. A first of 65535 or a last of 0 skips the pair. Each shown pair but one in the
    // first place gets a comma, so {0, 0}, {5, 5} gives ",5". In the long description the length
    // is 8 + 16 + 102 + 3 + 4 = 133, which is above 130 and so ends the list.
    return {
        {"PairsShownByTheirRules", withRanges({{{1, 0xFFFF}, {7, 7}, {10, 20}, {20, 10}}}), Outcome::Loaded,
         shownWith(kTypeLine, "Serial numbers of controllers: All,7,(10-20),(20-10)", {"build 1"})},
        {"PairsWithNoLastOrFirstFFFFSkipped", withRanges({{{0xFFFF, 3}, {5, 0}, {1, 0}, {0, 0}}}), Outcome::Loaded,
         shownWith(kTypeLine, "Serial numbers of controllers: ", {"build 1"})},
        {"CommaGoesByThePairsPlace", withRanges({{{0, 0}, {5, 5}, {0, 0}, {0xFFFF, 0xFFFF}}}), Outcome::Loaded,
         shownWith(kTypeLine, "Serial numbers of controllers: ,5", {"build 1"})},
        {"TypeInTwoHexDigitsVersionInDecimal", writeImage(type5), Outcome::Loaded,
         shownWith("Controller type is 0x05. Version firmware 1.0", kAllSerials, {"build 1"})},
        {"UnusedTypeByteAndReservedWordIgnored", unusedBytesSet, Outcome::Loaded, shownLines({"build 1"})},
        {"LineOf130Shown", writeImage(content({std::string(130, 'x'), "build 1"})), Outcome::Loaded,
         shownLines({std::string(130, 'x'), "build 1"})},
        {"LengthWordOf131EndsTheList", writeImage(content({"a", std::string(131, 'y')})), Outcome::Loaded,
         shownLines({"a"})},
        {"EmptyLineShownAndListGoesOn", writeImage(content({"", "b", "build 1"})), Outcome::Loaded,
         shownLines({"", "b", "build 1"})},
        {"KeywordAnywhereEndsTheListCaseSensitively",
         writeImage(content({"Build 3", "rebuild 3", "not shown"}, kTextListEnd)), Outcome::Loaded,
         shownLines({"Build 3", "rebuild 3"})},
        {"OtherKeywordEndsTheList", writeImage(content({"bild 7", "not shown"}, kTextListEnd)), Outcome::Loaded,
         shownLines({"bild 7"})},
        {"LinesDecodedFromTheCodePage", writeImage(content({"Дверь №2", "build 1"})), Outcome::Loaded,
         shownLines({"Дверь №2", "build 1"})},
        {"EndWordAfterTheLines", writeImage(content({"a", "b"}, kTextListEnd)), Outcome::Loaded,
         shownLines({"a", "b"})},
        // No keyword and no end word: the description length, read as a length word above 130, ends it.
        {"LongDescriptionEndedByItsLength", writeImage(content({std::string(100, 'a'), "b"})), Outcome::Loaded,
         shownLines({std::string(100, 'a'), "b"})},
        {"TextListRunningOffTheEnd", writeImage(noFirmware), Outcome::ReadFailed, {}},
        {"DescriptionFillingAllBeforeThePayload", plain, Outcome::Loaded, shownLines({"build 1"})},
        {"DescriptionOneByteLongerThanTheFileBeforeThePayload",
         withDescriptionLengthPlus(plain, 1),
         Outcome::Rejected,
         {}},
        {"PayloadLongerThanTheFile",
         withPayloadLength(plain, static_cast<std::uint32_t>(plain.size() + 1)),
         Outcome::Rejected,
         {}},
        {"PayloadAsLongAsTheFile",
         withPayloadLength(plain, static_cast<std::uint32_t>(plain.size())),
         Outcome::ReadFailed,
         {}},
        {"PayloadLeavingNoRoomForTheDescriptionLength",
         withPayloadLength(plain, static_cast<std::uint32_t>(plain.size() - 3)),
         Outcome::ReadFailed,
         {}},
        {"FileShorterThanAPayloadLength", {0x01, 0x00, 0x00}, Outcome::ReadFailed, {}},
    };
}

// ImageLoadFixture has no gtest base of its own, so it can join TestWithParam here. gtest builds a
// new object for each case, so no log or scripted answer carries over.
class ImageDescriptionCases : public ::testing::TestWithParam<DescriptionCase>, public ImageLoadFixture {};

TEST_P(ImageDescriptionCases, LoadShowsWhatTheImageSays) {
    const DescriptionCase& c = GetParam();
    const std::string path = writeFile("case.rom", c.image);
    // A successful load must replace this line and a failed one must keep it; with an empty log
    // the two could not be told apart.
    op.log = {"earlier line"};
    const LoadState before = loadState();

    load(path);

    const auto errors = errorBoxes();
    switch (c.outcome) {
        case Outcome::Loaded: {
            EXPECT_TRUE(errors.empty());
            Lines expected{"File \"case.rom\""};
            expected.insert(expected.end(), c.shown.begin(), c.shown.end());
            EXPECT_EQ(op.log, expected);
            ASSERT_TRUE(loaded.image.has_value());
            EXPECT_EQ(loaded.image->firmware, Bytes(c.image.end() - kLengthsAndFirmware, c.image.end()));
            break;
        }
        case Outcome::Rejected:
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, "File \"" + path + "\" does not contain firmware!");
            EXPECT_EQ(loadState(), before);
            break;
        case Outcome::ReadFailed:
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, "Cannot read the file \"" + path + "\"!");
            EXPECT_EQ(errors[0].detail, "The file ends before the data it declares");
            EXPECT_EQ(loadState(), before);
            break;
    }
    // Checked after every outcome, since a load that stops halfway must let go of the file too.
    EXPECT_TRUE(isClosed(path));
}

INSTANTIATE_TEST_SUITE_P(Images, ImageDescriptionCases, ::testing::ValuesIn(descriptionCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace trovex
