// The transfer's handling of each loader message, against scripted loader answers.
#include "firmware/update.h"

#include "firmware/firmware_payload.h"
#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "tests/firmware/scripted_loader.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

const std::string kType = "Type Ctrl is 0x3C";
const std::string kVersion = "Version firmware is 2.7";
const std::string kLoaderLine = "Active firmware loader.";
const Bytes kRestarted{0x20, 0x34, 0x12, 0xF0, 0x01, 0x00};  // the new firmware's address: 0, as seNetAdr

// A controller whose loader runs, checked in the loader link; the loader's messages follow.
struct Transfer : ScriptedUpdate {
    Transfer() {
        bus.linkMode = LinkMode::Loader;
        reply(loader, deviceInfoReply(0x80, 5, kSerialNo));
    }
    void says(std::initializer_list<std::uint8_t> tail) { reply(loader, message(tail)); }
    static Bytes block(std::uint32_t offset, std::uint8_t count) {
        return message({0x01, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                        static_cast<std::uint8_t>(offset >> 16), count});
    }
    void asksFor(std::uint32_t offset, std::uint8_t count) { reply(loader, block(offset, count)); }
    void endsWith(std::uint8_t status) {
        says({0xFF, status});
        reply(loader, kRestarted);
    }
    // What the tool sent after the device check and the "PROG" that starts the transfer.
    std::vector<Bytes> answers() const {
        const auto payloads = heardPayloads(loader);
        auto first = payloads.begin() + (payloads.empty() ? 0 : 1);
        while (first != payloads.end() && *first == UpdateFixture::keyword("PROG")) ++first;
        return std::vector<Bytes>(first, payloads.end());
    }
    Lines progressShown() const {
        Lines progress;
        for (const auto& shown : op.shown)
            if (shown.text.starts_with("Progress")) progress.push_back(shown.text);
        return progress;
    }
};

// An answer the loader never takes up: the exchange's three attempts.
std::vector<Bytes> unanswered(const Bytes& answer) { return {answer, answer, answer}; }

Bytes withData(Bytes request, std::initializer_list<std::uint8_t> data) {
    request.insert(request.end(), data);
    return request;
}

// With the image of a 59-byte example file: payload AA BB CC DD 08 00 00 00.
TEST(FirmwareTransfer, ServesTheWorkedExampleByteForByte) {
    Transfer world;
    world.image = loadedImage({0xAA, 0xBB, 0xCC, 0xDD, 0x08, 0x00, 0x00, 0x00}, kImagePath);
    ASSERT_EQ(world.image.firmware, (Bytes{0x31, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0x08, 0, 0, 0}));
    world.asksFor(0, 8);
    world.asksFor(4, 4);
    world.asksFor(5, 4);  // 5 + 4 > 8

    world.update();

    const Bytes first = withData(Transfer::block(0, 8), {0xAA, 0xBB, 0xCC, 0xDD, 0x08, 0x00, 0x00, 0x00});
    ASSERT_EQ(first.size(), 17u);
    EXPECT_THAT(world.answers(), ElementsAre(first, withData(Transfer::block(4, 4), {0x08, 0x00, 0x00, 0x00})));
    EXPECT_THAT(world.op.log,
                ElementsAre(kType, kVersion, kLoaderLine, "Progress - 50%",
                            "Error - filesize \"/home/tech/images/door-2.8.rom\" does not match the request"));
    EXPECT_THAT(world.progressShown(), ElementsAre("Progress - 0%", "Progress - 50%"));
    EXPECT_THAT(world.op.logFile, ElementsAre("Upload firmware to S/N=4660"));
}

// A payload shorter than its length field shares that field's first bytes with the description
// length before it: the firmware's last four bytes still give its length.
TEST(FirmwareTransfer, PayloadOfThreeBytesIsServed) {
    Transfer world;
    world.image = makeLoadedImage(kImagePath, {}, imageFirmware({0x00, 0x00, 0x00}, 0x0300'0031));
    ASSERT_EQ(world.image.firmware, (Bytes{0x31, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
    world.asksFor(0, 3);
    world.endsWith(0);

    world.update();

    ASSERT_FALSE(world.answers().empty());
    EXPECT_EQ(world.answers().front(), withData(Transfer::block(0, 3), {0x00, 0x00, 0x00}));
    EXPECT_THAT(world.op.log,
                ElementsAre(kType, kVersion, kLoaderLine, "Progress - 0%", "Firmware program successfully completed",
                            "Waiting for startup of the new firmware...", "Firmware started successfully."));
}

TEST(FirmwareTransfer, BlockEndingAtThePayloadEndIsServedAndOneBeyondIsNot) {
    Transfer world;
    world.image = loadedImage(imagePayload(8), kImagePath);
    world.asksFor(3, 5);
    world.asksFor(0, 9);

    world.update();

    const Bytes payload = imagePayload(8);
    EXPECT_THAT(world.answers(), ElementsAre(withData(Transfer::block(3, 5),
                                                      {payload[3], payload[4], payload[5], payload[6], payload[7]})));
    EXPECT_EQ(world.op.log.back(), "Error - filesize \"" + kImagePath + "\" does not match the request");
}

// Count 0 gets the request's nine bytes alone; at the payload's end it is the only way to 100.
TEST(FirmwareTransfer, EmptyBlockIsAnsweredWithTheRequestAlone) {
    Transfer world;
    world.image = loadedImage(imagePayload(8), kImagePath);
    world.asksFor(8, 0);

    world.update();

    EXPECT_EQ(world.answers(), unanswered(Transfer::block(8, 0)));
    EXPECT_THAT(world.progressShown(), ElementsAre("Progress - 100%"));
}

TEST(FirmwareTransfer, ProgressLineIsReplacedUntilSomethingElseIsLogged) {
    Transfer world;
    world.image = loadedImage(imagePayload(200), kImagePath);
    world.says({'B', 'O', 'O', 'T'});
    world.asksFor(0, 50);
    world.asksFor(50, 50);
    world.asksFor(100, 50);
    world.unusable(world.loader);
    world.asksFor(150, 50);
    world.says({0x02});
    world.endsWith(0);

    world.update();

    EXPECT_THAT(
        world.op.log,
        ElementsAre(kType, kVersion, kLoaderLine, "The device has started the process of updating", "Progress - 50%",
                    "Synchronization", "Progress - 100%", "Firmware program successfully completed",
                    "Waiting for startup of the new firmware...", "Firmware started successfully."));
    EXPECT_THAT(world.progressShown(),
                ElementsAre("Progress - 0%", "Progress - 25%", "Progress - 50%", "Progress - 75%", "Progress - 100%"));
}

TEST(FirmwareTransfer, NameRequestReplacesWhateverLineIsLast) {
    Transfer world;
    world.says({'B', 'O', 'O', 'T'});
    world.says({0x02});

    world.update();

    EXPECT_THAT(world.op.log, ElementsAre(kType, kVersion, kLoaderLine, "Progress - 100%", "Wrong answer"));
}

// The name goes in the controllers' code page; a character it lacks becomes "?". A name
// request longer than nine bytes has its first nine echoed.
TEST(FirmwareTransfer, FileNameGoesInTheControllersCodePage) {
    Transfer world;
    world.image.path = "/home/tech/Обновление 中.rom";
    world.says({0x02, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5});

    world.update();

    const Bytes expected = ScriptedUpdate::message({0x02, 0xA1, 0xA2, 0xA3, 0xA4, 0xCE, 0xE1, 0xED, 0xEE, 0xE2, 0xEB,
                                                    0xE5, 0xED, 0xE8, 0xE5, ' ',  '?',  '.',  'r',  'o',  'm'});
    EXPECT_EQ(world.answers(), unanswered(expected));
}

// Eight bytes that are not the BOOT notice are a request like any other.
TEST(FirmwareTransfer, EightBytesOtherThanBootAreARequest) {
    Transfer world;
    world.says({0x02, 'B', 'O', 'T'});

    world.update();

    EXPECT_EQ(world.answers(), unanswered(withData(ScriptedUpdate::message({0x02, 'B', 'O', 'T'}),
                                                   {'d', 'o', 'o', 'r', '-', '2', '.', '8', '.', 'r', 'o', 'm'})));
}

TEST(FirmwareTransfer, WaitRequestIsAnsweredAfter120Ms) {
    Transfer world;
    world.says({0x80});

    world.update();

    EXPECT_EQ(world.answers(), unanswered(UpdateFixture::keyword("NEXT")));
    const auto writes = world.serial.writes();
    ASSERT_EQ(writes.size(), 5u);  // check, PROG, NEXT and its two retries
    EXPECT_GE(writes[2].at - writes[1].at, std::chrono::milliseconds(120));
    EXPECT_LT(writes[2].at - writes[1].at, std::chrono::milliseconds(125));
}

// A loader that stops answering ends the update; replies too short for their kind, and kinds
// the tool does not know, are treated like an empty reply. Nothing is read twice without a send.
TEST(FirmwareTransfer, SilentLoaderEndsAndUnusableRepliesAskForTheNextMessage) {
    struct Case {
        const char* name;
        std::function<void(Transfer&)> script;
        bool synchronizes;
    };
    const Case cases[] = {
        {"silence", [](Transfer&) {}, false},
        {"nothing usable", [](Transfer& w) { w.unusable(w.loader); }, true},
        {"three bytes",
         [](Transfer& w) {
             for (int attempt = 0; attempt < 3; ++attempt) w.reply(w.loader, {0x20, 0x34, 0x12});
         },
         true},
        {"four bytes",
         [](Transfer& w) {
             for (int attempt = 0; attempt < 3; ++attempt) w.reply(w.loader, {0x20, 0x34, 0x12, 0xFE});
         },
         true},
        {"block request of 8 bytes",
         [](Transfer& w) {
             w.says({0x01, 0x00, 0x00, 0x00});
         },
         true},
        {"end report of 5 bytes", [](Transfer& w) { w.says({0xFF}); }, true},
        {"unknown request",
         [](Transfer& w) {
             w.says({0x33, 0x00, 0x00, 0x00, 0x01});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer world;
        c.script(world);

        world.update();

        if (c.synchronizes) {
            EXPECT_EQ(world.answers(), unanswered(UpdateFixture::keyword("NEXT")));
            EXPECT_THAT(world.op.log, ElementsAre(kType, kVersion, kLoaderLine, "Synchronization", "Wrong answer"));
        } else {
            EXPECT_TRUE(world.answers().empty());
            EXPECT_THAT(world.op.log, ElementsAre(kType, kVersion, kLoaderLine, "Wrong answer"));
        }
    }
}

// The transfer sets no limit to a loader that keeps sending what cannot be used; a stop ends it
// at the next "Synchronization" point, as a silent loader ends it.
TEST(FirmwareTransfer, StopEndsALoaderThatOnlySendsUnusableReplies) {
    Transfer world;
    for (int reply = 0; reply < 20; ++reply) world.says({0x33});  // enough to outlast the stop
    int nexts = 0;
    world.loader.onWrite = [&world, &nexts](const Bytes& write) {
        if (loader_frame::decodeRequest(write) == UpdateFixture::keyword("NEXT") && ++nexts == 3) world.stop.request();
    };

    const UpdateOutcome outcome = world.update();

    EXPECT_THAT(world.op.log, ElementsAre(kType, kVersion, kLoaderLine, "Synchronization", "Synchronization",
                                          "Synchronization", "Wrong answer"));
    EXPECT_EQ(nexts, 3);
    EXPECT_EQ(outcome.ending, "Wrong answer");
    EXPECT_FALSE(outcome.portFailed);
    EXPECT_EQ(world.serial.openPortCount(), 0);
}

TEST(FirmwareTransfer, EveryEndStatusHasItsText) {
    struct Case {
        std::uint8_t status;
        const char* text;
    };
    const Case cases[] = {
        {0, "Firmware program successfully completed"},
        {1, "Error - Not compatible for this device"},
        {2, "Error - Not suitable for this device number"},
        {3, "Error - Too large data firmware can be a mistake"},
        {4, "Error - Unknown code [4]"},
        {7, "Error - Unknown code [7]"},
        {9, "Error - Unknown code [9]"},
        {10, "Error - Violated the sequence data"},
        {11, "Error - Compromise data integrity"},
        {12, "Error - Unknown code [12]"},
        {255, "Error - Unknown code [255]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Transfer world;
        world.endsWith(c.status);

        const UpdateOutcome outcome = world.update();

        EXPECT_EQ(outcome.endStatus, c.status);
        EXPECT_EQ(outcome.succeeded(), c.status == 0);
        EXPECT_THAT(world.op.log,
                    ElementsAre(kType, kVersion, kLoaderLine, c.text, "Waiting for startup of the new firmware...",
                                "Firmware started successfully."));
        EXPECT_THAT(world.op.logFile, ElementsAre("Upload firmware to S/N=4660", c.text));
    }
}

}  // namespace
}  // namespace trovex
