// The device check's three attempts and the loader activation, against scripted answers.
#include "firmware/update.h"

#include "device/requests.h"
#include "link/link_mode.h"
#include "tests/firmware/scripted_loader.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

// Runs the firmware update against scripted answers to pin down its opening: the device check,
// then the start of the loader. Replies are queued separately for the normal link (firmware) and
// the loader link (loader), and one update() call uses them up. The tests then compare the frames
// written, the log and the outcome. Scripts stop where the tested phase ends, so an update that
// gets further logs one more "Wrong answer" when its next request goes unanswered.
const std::string kType = "Type Ctrl is 0x3C";
const std::string kVersion = "Version firmware is 2.7";
const std::string kLoaderLine = "Active firmware loader.";
const Bytes kFirmwareInfo = deviceInfoReply(0x00, 5, kSerialNo);
// Differs from kFirmwareInfo only in 0x80 for 0x00, which is what makes the update take the answer
// as the loader's.
const Bytes kLoaderInfo = deviceInfoReply(0x80, 5, kSerialNo);

// What follows the check: the update ends, the running firmware must first start its loader, or
// the loader already runs and the transfer can begin.
enum class Next { end, activation, transfer };

TEST(FirmwareUpdateDeviceCheck, AttemptsAndLinkModesFollowTheTable) {
    struct Case {
        const char* name;
        std::function<void(ScriptedUpdate&)> script;
        Lines lines;               // what the check shows
        std::size_t normalWrites;  // the check's writes in each link
        std::size_t loaderWrites;
        Next next;
        LinkMode modeAfter;
    };
    using W = ScriptedUpdate;
    // An attempt writes up to three times, and only silence leads to the next one. Attempt 1 uses
    // the normal link, attempts 2 and 3 the loader link, so total silence costs 3 normal and 6
    // loader writes. A short answer ends the check after one write, an unusable one after the
    // attempt's three.
    const Case cases[] = {
        {"firmware answers at once",
         [](W& w) { w.reply(w.firmware, kFirmwareInfo); },
         {kType, kVersion},
         1,
         0,
         Next::activation,
         LinkMode::Normal},
        {"nine bytes are enough",
         [](W& w) { w.reply(w.firmware, deviceInfoReply(0x80, 5, kSerialNo, 9)); },
         {kType, kVersion, kLoaderLine},
         1,
         0,
         Next::transfer,
         LinkMode::Normal},
        {"eight bytes are not",
         [](W& w) { w.reply(w.firmware, deviceInfoReply(0x80, 5, kSerialNo, 8)); },
         {"Wrong answer"},
         1,
         0,
         Next::end,
         LinkMode::Normal},
        {"empty at attempt 1",
         [](W& w) { w.unusable(w.firmware); },
         {"Wrong answer"},
         3,
         0,
         Next::end,
         LinkMode::Normal},
        {"loader answers attempt 2",
         [](W& w) {
             // Silence here uses up the three normal writes and moves the check to the loader
             // link, where the first write is answered: 3 and 1.
             w.silent(w.firmware);
             w.reply(w.loader, kLoaderInfo);
         },
         {kType, kVersion, kLoaderLine},
         3,
         1,
         Next::transfer,
         LinkMode::Loader},
        {"empty at attempt 2",
         [](W& w) {
             w.silent(w.firmware);
             // Unusable answers end the check here as in attempt 1, but with "Not answer" in place
             // of "Wrong answer".
             w.unusable(w.loader);
         },
         {"Not answer"},
         3,
         3,
         Next::end,
         LinkMode::Loader},
        {"short at attempt 2",
         [](W& w) {
             w.silent(w.firmware);
             // A short answer is not retried, and attempt 3 is not reached.
             w.reply(w.loader, deviceInfoReply(0x80, 5, kSerialNo, 8));
         },
         {"Wrong answer"},
         3,
         1,
         Next::end,
         LinkMode::Loader},
        {"loader answers attempt 3",
         [](W& w) {
             w.silent(w.firmware);
             w.silent(w.loader);
             // The silence before it takes attempt 2's three writes, so this reply meets the first
             // write of attempt 3: 3 + 1 = 4.
             w.reply(w.loader, kLoaderInfo);
         },
         {kType, kVersion, kLoaderLine},
         3,
         4,
         Next::transfer,
         LinkMode::Loader},
        {"firmware in the loader link at attempt 3",
         [](W& w) {
             w.silent(w.firmware);
             w.silent(w.loader);
             // The firmware may answer in the loader link too; the link then stays there, and
             // "PROG" goes out in loader frames.
             w.reply(w.loader, kFirmwareInfo);
         },
         {kType, kVersion},
         3,
         4,
         Next::activation,
         LinkMode::Loader},
        {"empty at attempt 3",
         [](W& w) {
             w.silent(w.firmware);
             w.silent(w.loader);
             w.unusable(w.loader);
         },
         {"Not answer"},
         3,
         6,
         Next::end,
         LinkMode::Loader},
        {"silent three times", [](W& w) { w.silent(w.firmware); }, {"Wrong answer"}, 3, 6, Next::end, LinkMode::Loader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, since the link mode and the queued replies carry over within
        // one.
        ScriptedUpdate world;
        c.script(world);

        const UpdateOutcome outcome = world.update();

        const std::size_t checkWrites = c.normalWrites + c.loaderWrites;
        const auto written = world.written();
        ASSERT_GE(written.size(), checkWrites) << world.serial.dumpWire();
        for (std::size_t i = 0; i < checkWrites; ++i) {
            // All normal writes come before the loader writes, so with 3 and 1 the indexes 0 to 2
            // are normal and 3 is loader.
            const Bytes expected = i < c.normalWrites ? ControllerFixture::normal(rqDevInfoSN(kSerialNo))
                                                      : ControllerFixture::loader(rqDevInfoSN(kSerialNo));
            EXPECT_EQ(written[i], expected) << "write " << i;
        }
        EXPECT_EQ(world.bus.linkMode, c.modeAfter);
        if (c.next == Next::end) {
            EXPECT_EQ(world.op.log, c.lines);
            EXPECT_EQ(outcome.ending, c.lines.back());
            // An ended check must write nothing more, not even "PROG".
            EXPECT_EQ(written.size(), checkWrites);
            continue;
        }
        // The script ends with the check: the next state's first request goes unanswered.
        const Bytes prog = GetPack(c.modeAfter, UpdateFixture::keyword("PROG"));
        ASSERT_GT(written.size(), checkWrites);
        // Activation and transfer both open with "PROG", framed for the link the check ended in;
        // the log lines tell the two apart.
        EXPECT_EQ(written[checkWrites], prog);
        Lines expected = c.lines;
        expected.push_back("Wrong answer");
        EXPECT_EQ(world.op.log, expected);
    }
}

// Once the firmware has answered the check, the update sends "PROG" and asks for the device
// information again; only a full answer from the loader lets it go on.
TEST(FirmwareUpdateDeviceCheck, LoaderActivationNeedsTheLoaderToAnswer) {
    struct Case {
        const char* name;
        std::function<void(ScriptedUpdate&)> afterProg;
        Lines tail;
    };
    using W = ScriptedUpdate;
    const Case cases[] = {
        {"loader running", [](W& w) { w.reply(w.firmware, kLoaderInfo); }, {"Loader Firmware - activated"}},
        {"still the firmware", [](W& w) { w.reply(w.firmware, kFirmwareInfo); }, {"Error - bootloader not started!"}},
        {"a reply of 8 bytes",
         [](W& w) { w.reply(w.firmware, deviceInfoReply(0x80, 5, kSerialNo, 8)); },
         {"Wrong answer"}},
        {"no reply", [](W& w) { w.silent(w.firmware); }, {"Wrong answer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUpdate world;
        world.reply(world.firmware, kFirmwareInfo);
        world.reply(world.firmware, {0x20, 0x34, 0x12, 0xFE, 'O', 'K'});  // not looked at
        c.afterProg(world);

        const UpdateOutcome outcome = world.update();

        // The first check succeeds in every case, so the device is known although the update
        // fails.
        EXPECT_TRUE(outcome.device.has_value());
        EXPECT_FALSE(outcome.endStatus.has_value());
        EXPECT_FALSE(outcome.succeeded());
        Lines expected{kType, kVersion};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        if (c.tail.front() == "Loader Firmware - activated") expected.push_back("Wrong answer");  // nothing after
        EXPECT_EQ(world.op.log, expected);
        const auto payloads = ScriptedUpdate::heardPayloads(world.firmware);
        // Payload 0 is the first check, 1 is "PROG" and 2 the check after it; the assertion keeps
        // the indexes below in range.
        ASSERT_GE(payloads.size(), 3u);
        EXPECT_EQ(payloads[1], UpdateFixture::keyword("PROG"));
        EXPECT_EQ(payloads[2], rqDevInfoSN(kSerialNo));
    }
}

// Whatever arrives during the pause after "PROG" is dropped, so the loader frames' first-frame
// rule cannot pick it up in place of the answer to the check that follows.
TEST(FirmwareUpdateDeviceCheck, BytesArrivingAfterProgAreDropped) {
    ScriptedUpdate world;
    // Starting in the loader link lets the first check be answered there at once, with no silent
    // normal attempt before it.
    world.bus.linkMode = LinkMode::Loader;
    world.reply(world.loader, kFirmwareInfo);
    // The answer to "PROG" and, right behind it, a stale device information.
    Bytes answers = ScriptedUpdate::frame(world.loader, UpdateFixture::keyword("PROG"));
    const Bytes stale = ScriptedUpdate::frame(world.loader, kFirmwareInfo);
    answers.insert(answers.end(), stale.begin(), stale.end());
    // Queued as one answer, so the stale frame comes right behind the reply to "PROG" and not in
    // reply to the next request.
    world.loader.then(answers);
    world.reply(world.loader, kLoaderInfo);

    world.update();

    ASSERT_GE(world.op.log.size(), 3u);
    EXPECT_EQ(world.op.log[2], "Loader Firmware - activated");
}

}  // namespace
}  // namespace trovex
