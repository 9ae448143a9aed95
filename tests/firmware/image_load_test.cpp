/*
 * Loads images through the file dialog and straight from a path, and compares the boxes, the log
 * view, the log file and the outcome with exact texts. A load through the dialog reads the
 * description, asks the question, then opens the file again for the firmware; a load from a path
 * reads the file once, before the question. The confirm hook changes the file in between, which
 * tells the two ways apart. Answers are scripted before each call, and a state taken beforehand
 * shows what a refused or failed load left alone.
 */
#include "firmware/image_load.h"

#include "firmware/image_writer.h"
#include "tests/firmware/image_load_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <system_error>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// A 59-byte image: a 2-byte prefix, type 0x1A version 3.12, the pairs (1, 65535),
// (0, 0), (500, 500), (1000, 1999), the lines "Door unit" and "build 42", then a
// payload of AA BB CC DD and its length 8.
const Bytes kDoorImage = {
    0x00, 0x00, 0x1A, 0x03, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xF4, 0x01, 0xF4, 0x01, 0xE8, 0x03, 0xCF, 0x07, 0x09, 0x00, 0x44, 0x6F,
    0x6F, 0x72, 0x20, 0x75, 0x6E, 0x69, 0x74, 0x08, 0x00, 0x62, 0x75, 0x69, 0x6C, 0x64, 0x20,
    0x34, 0x32, 0x31, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x08, 0x00, 0x00, 0x00,
};

// The description as the outcome carries it. The pair (0, 0) of the image is skipped, so 500
// follows All directly.
const std::string kDoorInfo =
    "File \"door.rom\"\r\n"
    "Controller type is 0x1A. Version firmware 3.12\r\n"
    "Serial numbers of controllers: All,500,(1000-1999)\r\n"
    "\r\n"
    "Door unit\r\n"
    "build 42\r\n";

// kDoorInfo split at its line breaks; the break at its end gives the last, empty line.
const Lines kDoorInfoLines = {"File \"door.rom\"",
                              "Controller type is 0x1A. Version firmware 3.12",
                              "Serial numbers of controllers: All,500,(1000-1999)",
                              "",
                              "Door unit",
                              "build 42",
                              ""};

// The question repeats the description without its "File" line, between an opening line and the
// request to confirm.
const std::string kDoorQuestion =
    "This file contains the following description\r\r\n"
    "Controller type is 0x1A. Version firmware 3.12\r\n"
    "Serial numbers of controllers: All,500,(1000-1999)\r\n"
    "\r\n"
    "Door unit\r\n"
    "build 42\r\n"
    "\r\n"
    "Are you sure you want to boot this firmware?";

class ImageLoad : public ::testing::Test, public ImageLoadFixture {
protected:
    // Gives the log something to lose, so that a test can tell an untouched log from a cleared or
    // replaced one.
    void SetUp() override { op.log = {"earlier line"}; }
};

TEST_F(ImageLoad, DoorImageLoadsByteForByte) {
    const std::string path = writeFile("door.rom", kDoorImage);

    load(path);

    // The file dialog is recorded as a box too, so the question is the second one.
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[1].kind, RecordingOperator::BoxKind::Confirm);
    EXPECT_EQ(op.boxes[1].text, kDoorQuestion);
    EXPECT_TRUE(loaded.accepted);
    EXPECT_EQ(loaded.path, path);
    EXPECT_EQ(loaded.description, kDoorInfo);
    ASSERT_TRUE(loaded.image.has_value());
    // The kept bytes begin at the description length, 0x31 = 49, and run to the end of the file.
    // The payload length of 8 counts AA BB CC DD and its own four bytes, so 4 + 8 = 12 bytes are
    // kept.
    EXPECT_EQ(loaded.image->firmware, (Bytes{0x31, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x08, 0x00, 0x00, 0x00}));
    EXPECT_EQ(loaded.image->payloadLength, 8u);
    EXPECT_EQ(loaded.image->path, path);
    const ImageDescription& description = loaded.image->description;
    EXPECT_EQ(description.type, 0x1A);
    EXPECT_EQ(description.versionMajor, 3);
    EXPECT_EQ(description.versionMinor, 12);
    // Pairs stay in their places even when they are not shown: (0, 0) is at index 1, so 500 is at
    // index 2.
    EXPECT_EQ(description.serialRanges[2].first, 500);
    EXPECT_EQ(description.serialRanges[3].last, 1999);
    EXPECT_EQ(description.textLines, (Lines{"Door unit", "build 42"}));
    EXPECT_THAT(op.logFile, ElementsAre("Load image \"" + path + "\""));
    EXPECT_EQ(op.log, kDoorInfoLines);
    EXPECT_TRUE(isClosed(path));
}

TEST_F(ImageLoad, DialogAsksForAnImageInTheExecutablesFolder) {
    // No answer is scripted, so the dialog ends as cancelled; only the request it was given
    // matters here.
    loadImageFromDialog(op, dialogs, "/opt/trovex");

    ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
    const OpenFileRequest& request = dialogs.openFileRequests[0];
    EXPECT_EQ(request.title, "Selecting a file with firmware");
    EXPECT_EQ(request.filter, "File with firmware (*.rom)|*.ROM;*.BIN|All files (*.*)|*.*");
    EXPECT_EQ(request.defaultExtension, "rom");
    EXPECT_EQ(request.initialName, "*.rom");
    EXPECT_EQ(request.initialFolder, "/opt/trovex");
    EXPECT_TRUE(request.readOnly);
}

TEST_F(ImageLoad, CancelLeavesOneEmptyLineAndNothingElse) {
    LoadState expected = loadState();
    // Cancelling replaces the log view by one empty line, while the outcome and the log file stay
    // as they were.
    expected.log = {""};

    loaded = loadImageFromDialog(op, dialogs, folder.path());

    EXPECT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(loadState(), expected);
}

TEST_F(ImageLoad, LoadedImageIsShownAgainWithoutADialog) {
    load(writeFile("door.rom", kDoorImage));
    // Switched after the load, so a description built anew at this point would not match the
    // English lines expected below.
    op.switchLanguage(Language::Russian);
    op.log = {"later line"};

    showImageInfo(op, loaded.description);

    EXPECT_EQ(op.boxes.size(), 2u) << "no second dialog";
    EXPECT_EQ(op.log, kDoorInfoLines) << "the description keeps the language it was loaded in";
    // The one line was written by the load; showing the description again adds none.
    EXPECT_EQ(op.logFile.size(), 1u);
}

TEST_F(ImageLoad, NoLeavesEverythingAsItWas) {
    const std::string path = writeFile("door.rom", kDoorImage);
    // Nothing has been loaded yet, so this is an empty outcome with the seeded log; a No must give
    // exactly that back.
    const LoadState before = loadState();

    load(path, false);

    EXPECT_TRUE(errorBoxes().empty());
    EXPECT_EQ(loadState(), before);
    EXPECT_TRUE(isClosed(path));
}

TEST_F(ImageLoad, RejectedFileShowsItsBoxAndOpensNormallyWhenChosenAgain) {
    Bytes image = kDoorImage;
    // The payload length is the last four bytes, so its low byte is at 59 - 4 = 55, and 60 is one
    // more than the file's 59 bytes.
    image[55] = 60;  // a payload longer than the file
    const std::string path = writeFile("long.rom", image);
    const LoadState before = loadState();

    load(path);
    // The second try must meet the same rejection, not the "Cannot open" box that a file still
    // held could give.
    load(path);

    const std::string rejection = "File \"" + path + "\" does not contain firmware!";
    const auto errors = errorBoxes();
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& error : errors) {
        EXPECT_EQ(error.text, rejection);
        EXPECT_EQ(error.detail, "");
    }
    // Each of the two loads records the dialog and its error box, 2 x 2 = 4; a question would add
    // to that.
    EXPECT_EQ(op.boxes.size(), 4u) << "no question";
    EXPECT_EQ(loadState(), before);
    EXPECT_TRUE(isClosed(path));
}

// The console names the file: no dialog, the same question and lines, and the image as it was
// read before the question, even when the file changes while it is shown.
TEST_F(ImageLoad, FromAPathReadsTheFileOnceAndAsksAsAfterTheDialog) {
    const std::string path = writeFile("door.rom", kDoorImage);
    // Cuts the file to 3 bytes while the question is up. A second read would fail with an error
    // box, so the full firmware below proves that the bytes were taken beforehand.
    op.onConfirm = [&] { std::filesystem::resize_file(path, 3); };
    op.confirmAnswers.push_back(true);

    const std::optional<LoadedImage> image = loadImageFrom(op, path);

    EXPECT_TRUE(dialogs.openFileRequests.empty());
    // The question is the only box, as no dialog comes before it.
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].kind, RecordingOperator::BoxKind::Confirm);
    EXPECT_EQ(op.boxes[0].text, kDoorQuestion);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->path, path);
    EXPECT_EQ(image->firmware, (Bytes{0x31, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x08, 0x00, 0x00, 0x00}));
    EXPECT_EQ(image->description.textLines, (Lines{"Door unit", "build 42"}));
    EXPECT_THAT(op.logFile, ElementsAre("Load image \"" + path + "\""));
    EXPECT_EQ(op.log, kDoorInfoLines);
}

// A file that is no image, or one refused at the question, is not loaded and changes nothing.
TEST_F(ImageLoad, FromAPathLoadsNothingAfterTheBoxOrANo) {
    Bytes longPayload = kDoorImage;
    longPayload[55] = 60;  // a payload longer than the file
    const std::string rejected = writeFile("long.rom", longPayload);
    const std::string door = writeFile("door.rom", kDoorImage);
    struct Case {
        const char* name;
        std::string path;
        bool yes;
        std::vector<std::string> errorBoxes;
    };
    // The first case is stopped by its error before the question, so its yes goes unused; the
    // second reaches the question and is refused there.
    const Case cases[] = {
        {"no image", rejected, true, {"File \"" + rejected + "\" does not contain firmware!"}},
        {"No", door, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on one fixture object, so what the case before recorded has to be cleared
        // by hand.
        op.boxes.clear();
        op.logFile.clear();
        op.log = {"earlier line"};
        // Assigned rather than appended: the unused yes of the first case would otherwise stay in
        // front and answer the second one's question.
        op.confirmAnswers = {c.yes};

        EXPECT_EQ(loadImageFrom(op, c.path), std::nullopt);

        std::vector<std::string> errors;
        for (const auto& box : errorBoxes()) errors.push_back(box.text);
        EXPECT_EQ(errors, c.errorBoxes);
        EXPECT_EQ(op.log, Lines{"earlier line"});
        EXPECT_TRUE(op.logFile.empty());
        EXPECT_TRUE(isClosed(c.path));
    }
}

// The system's own words for a file that is not there.
#ifdef _WIN32
const std::string kNoSuchFile = std::system_category().message(ERROR_FILE_NOT_FOUND);
#else
const std::string kNoSuchFile = "No such file or directory";
#endif

struct OpenFailure {
    const char* name;
    // Only a pointer is kept, so the text must outlive the tests. kNoSuchFile does, being a
    // namespace constant defined above the instantiation that takes its c_str().
    const char* reason;
    bool held;  // another program holds the file, else it is missing
};

// Does not derive from ImageLoad, so the SetUp that seeds the log does not run and the test seeds
// it itself.
class ImageOpenFailure : public ::testing::TestWithParam<OpenFailure>, public ImageLoadFixture {};

TEST_P(ImageOpenFailure, ShowsTheReasonAndChangesNothing) {
    // The folder is fresh and nothing is written to it for the missing case, so this path names no
    // file.
    std::string path = (folder.path() / "door.rom").string();
    // Declared outside the if, so that the hold lasts until the load has run.
    test::HeldFile other;
    if (GetParam().held) {
        path = writeFile("door.rom", kDoorImage);
        other = test::HeldFile(path);
        ASSERT_TRUE(other.valid());
    }
    op.log = {"earlier line"};
    const LoadState before = loadState();

    load(path);

    const auto errors = errorBoxes();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Cannot open the file \"" + path + "\"!");
    EXPECT_EQ(errors[0].detail, GetParam().reason);
    // The dialog and the error box; the load must fail before it gets to ask.
    EXPECT_EQ(op.boxes.size(), 2u) << "no question";
    EXPECT_EQ(loadState(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageOpenFailure,
                         ::testing::Values(OpenFailure{"Missing", kNoSuchFile.c_str(), false},
                                           OpenFailure{"HeldByAnotherProgram", "The file is held by another program",
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file changes while the question is shown; the copy of its payload then fails.
struct SecondRead {
    const char* name;
    // The start of the box's text up to the opening quote; the test adds the path and the closing
    // "\"!".
    const char* box;
    const char* reason;
    // Gets the test's own HeldFile, because a hold kept in a local of the callback would end
    // before the second read.
    std::function<void(const std::string& path, test::HeldFile& other)> change;
};

class ImageSecondReadFailure : public ::testing::TestWithParam<SecondRead>, public ImageLoadFixture {};

TEST_P(ImageSecondReadFailure, KeepsTheLoadButNoFirmware) {
    const std::string path = writeFile("door.rom", kDoorImage);
    test::HeldFile other;
    // Runs while the question is shown, after the description was read and before the firmware is.
    op.onConfirm = [&] { GetParam().change(path, other); };
    op.log = {"earlier line"};

    load(path);

    const auto errors = errorBoxes();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, GetParam().box + path + "\"!");
    EXPECT_EQ(errors[0].detail, GetParam().reason);
    // The yes still counts: the outcome is accepted with path and description and the log file has
    // its line, but there is no image and the log view keeps its old line. Callers must therefore
    // check the image apart from accepted.
    EXPECT_EQ(loadState(),
              (LoadState{true, path, kDoorInfo, std::nullopt, {"earlier line"}, {"Load image \"" + path + "\""}}));

    // The description alone is enough to show the image's details, without the firmware and
    // without a second dialog.
    showImageInfo(op, loaded.description);
    EXPECT_EQ(op.log, kDoorInfoLines);
    EXPECT_EQ(dialogs.openFileRequests.size(), 1u);
}

// The lambda turns each name into the std::string that gtest wants; names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Changes, ImageSecondReadFailure,
                         ::testing::Values(SecondRead{"Shortened", "Cannot read the file \"",
                                                      "The file ends before the data it declares",
                                                      [](const std::string& path, test::HeldFile&) {
                                                          // Three bytes cannot hold even the four-byte payload
                                                          // length, so the second read runs out of data.
                                                          std::filesystem::resize_file(path, 3);
                                                      }},
                                           SecondRead{"TakenByAnotherProgram", "Cannot open the file \"",
                                                      "The file is held by another program",
                                                      [](const std::string& path, test::HeldFile& other) {
                                                          // Taking the file must succeed here, which also
                                                          // shows that the load does not keep it open while it
                                                          // asks.
                                                          other = test::HeldFile(path);
                                                          // ASSERT_TRUE returns from this lambda only, not
                                                          // from the test, and needs it to return void.
                                                          ASSERT_TRUE(other.valid());
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovex
