/*
 * Checks the change of a controller's network address against simulated controllers, from the
 * entry in the input box to the last frame written. The change runs in steps that can each end it:
 * ask for the device information by serial number, probe the wanted address until it has stayed
 * silent, then send the new address and compare the confirmation. The tests compare boxes, log and
 * frames in order, so a step that is skipped, repeated or moved shows up. Tests that loop over
 * cases build a fresh world for each pass, so that nothing carries over.
 */
#include "device/address_change.h"
#include "app/form/new_address_entry.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"
#include "tests/support/recording_dialogs.h"

#include <gmock/gmock.h>

#include <functional>
#include <string_view>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Box = RecordingOperator::BoxKind;

// What the fields show when the window starts.
constexpr int kStartSerialNo = 1;
constexpr int kStartNetAdr = 0;

// Controller 4660 stands at address 5, which the address field shows.
struct AddressChangeFixture : ControllerFixture {
    // The log starts with an old line, so a test that finds only the new lines also shows that the
    // log was cleared.
    AddressChangeFixture() : controller(addController(standardController())) { op.log = {"earlier"}; }

    // The argument is only what the address field shows; the controller stands at 5 whatever is
    // passed.
    AddressChangeOutcome change(NetAdr shownNetAdr = 5) {
        return setNewNetAdrFromEntry(ctx, dialogs, 4660, shownNetAdr);
    }

    // Queues the answer for the input box, so it must be called before change(). No value stands
    // for Cancel.
    void enter(std::optional<std::string> answer) { dialogs.inputAnswers.push_back(std::move(answer)); }

    // Input boxes are recorded in the same list, so they are left out by kind.
    std::vector<std::string> errorBoxes() const {
        std::vector<std::string> texts;
        for (const auto& box : op.boxes) {
            if (box.kind == Box::Error) texts.push_back(box.text);
        }
        return texts;
    }

    sim::Controller& controller;
    // Records into the same op as the operation, so input and error boxes stand in op.boxes in the
    // order they appeared.
    RecordingDialogs dialogs{op};
};

// The fixture itself is kept free of ::testing::Test, which lets the table tests below build a new
// one for each case.
class AddressChange : public ::testing::Test, public AddressChangeFixture {};

TEST_F(AddressChange, ChecksTheAddressIsFreeThenSetsIt) {
    enter("7");

    const auto outcome = change();

    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.changedTo, 7);
    EXPECT_FALSE(outcome.portFailed);

    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].caption, "Setting a new network address");
    EXPECT_EQ(op.boxes[0].text, "Enter a new address (1-254):");
    // The box offers the address shown in the field.
    EXPECT_EQ(op.boxes[0].detail, "5");
    EXPECT_THAT(op.log, ElementsAre("Network address was successfully changed from 5 to 7."));
    EXPECT_THAT(op.logFile, ElementsAre("Network address was successfully changed from 5 to 7."));
    EXPECT_EQ(controller.config().netAdr, 7);
    EXPECT_EQ(op.processMessagesCount, 1);
    EXPECT_EQ(bus.linkMode, LinkMode::Normal);
    // The probe of the wanted address must go unanswered three times before the change is sent.
    EXPECT_THAT(written(), ElementsAre(normal(rqDevInfoSN(4660)), normal(rqConfig(7)), normal(rqConfig(7)),
                                       normal(rqConfig(7)), normal(rqSetNetAdr(4660, 7))));
}

TEST_F(AddressChange, SuccessLineNamesTheOldValueOfTheField) {
    enter("7");

    // The field says 3 although the controller answers from 5, and the log line follows the field.
    change(3);

    EXPECT_THAT(op.log, ElementsAre("Network address was successfully changed from 3 to 7."));
}

// Without an address field to name, the success line names where the controller answered.
TEST_F(AddressChange, SuccessLineCanNameTheControllersOwnOldAddress) {
    const auto outcome = setNewNetAdr(ctx, 4660, 7, OldNetAdrNamed::controllers());

    EXPECT_EQ(outcome.changedTo, 7);
    EXPECT_THAT(op.boxes, IsEmpty());
    EXPECT_THAT(op.log, ElementsAre("Network address was successfully changed from 5 to 7."));
    EXPECT_THAT(op.logFile, ElementsAre("Network address was successfully changed from 5 to 7."));
    EXPECT_EQ(controller.config().netAdr, 7);
}

TEST_F(AddressChange, ConfirmationIsAwaitedFor500Milliseconds) {
    // The controller still gets every set request but never confirms one, so the request is
    // repeated.
    controller.overrideReply(sim::ControllerRequest::rqSetNetAdr, std::nullopt);
    enter("7");

    change();

    const auto writes = serial.writes();
    // The seven writes are one request for the information, three probes and three set requests.
    // The set requests are writes 4 to 6, and the gap between two of them is the wait for a
    // confirmation.
    ASSERT_EQ(writes.size(), 7u) << serial.dumpWire();
    EXPECT_NEAR(sim::millis(writes[5].at - writes[4].at), 500, 10);
    EXPECT_NEAR(sim::millis(writes[6].at - writes[5].at), 500, 10);
}

TEST_F(AddressChange, EntriesThatEndSilently) {
    // Only a plain 0 ends silently like Cancel and the empty entry: "00" is among the invalid
    // entries of the next test.
    const std::optional<std::string> entries[] = {std::nullopt, "", "0"};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.value_or("<cancel>"));
        ControllerFixture world;
        world.addController(standardController());
        world.op.log = {"earlier"};
        RecordingDialogs dialogs(world.op);
        dialogs.inputAnswers.push_back(entry);

        // Cancel must not go on with the address offered.
        const auto outcome = setNewNetAdrFromEntry(world.ctx, dialogs, 4660, 7);

        // The old line is still there, so these entries end the change before the log is cleared.
        EXPECT_THAT(world.op.log, ElementsAre("earlier"));
        EXPECT_EQ(world.op.boxes.size(), 1u);  // the input box alone
        EXPECT_EQ(world.op.processMessagesCount, 0);
        EXPECT_THAT(world.written(), IsEmpty());
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.changedTo, std::nullopt);
    }
}

TEST_F(AddressChange, InvalidEntriesGiveTheErrorBoxAndSendNothing) {
    // A trailing space is refused here, while a leading one passes in the next test. The last
    // entry does not fit in 32 bits and must not wrap round to a number in range.
    const char* entries[] = {"00", "-1", "255", "300", "abc", "   ", "7 ", "+-7", "- 7", "99999999999"};
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        ControllerFixture world;
        world.addController(standardController());
        world.op.log = {"earlier"};
        RecordingDialogs dialogs(world.op);
        dialogs.inputAnswers.push_back(entry);

        setNewNetAdrFromEntry(world.ctx, dialogs, kStartSerialNo, kStartNetAdr);

        ASSERT_EQ(world.op.boxes.size(), 2u);
        EXPECT_EQ(world.op.boxes[1].kind, Box::Error);
        EXPECT_EQ(world.op.boxes[1].text, std::string("Entered an invalid address - \"") + entry + "\"!");
        // Unlike the silent endings, an invalid entry does clear the log.
        EXPECT_THAT(world.op.log, IsEmpty());
        EXPECT_EQ(world.op.processMessagesCount, 1);
        EXPECT_THAT(world.written(), IsEmpty());
    }
}

TEST_F(AddressChange, ValidEntriesAtTheEdgesGoAhead) {
    // Both ends of the range from 1 to 254, then forms that still count as 7: leading zeros, a
    // leading space and a plus sign.
    for (const char* entry : {"1", "254", "007", " 7", "+7"}) {
        SCOPED_TRACE(entry);
        ControllerFixture world;
        RecordingDialogs dialogs(world.op);
        dialogs.inputAnswers.push_back(entry);

        setNewNetAdrFromEntry(world.ctx, dialogs, kStartSerialNo, kStartNetAdr);

        // No controller is attached, so three unanswered requests show that the entry was accepted
        // and the change began.
        EXPECT_THAT(world.op.log, ElementsAre("Not answer"));
        EXPECT_EQ(world.written().size(), 3u);
    }
}

// One case of the table below: what is entered, how the bus is arranged, and the exact boxes, log
// lines and requests that must follow.
struct CheckCase {
    const char* name;
    const char* entry;
    std::function<void(AddressChangeFixture&)> arrange;
    std::vector<std::string> errorBoxes;  // after the input box
    std::vector<std::string> log;
    std::vector<Bytes> requests;  // every payload sent, in order
};

// Each failed check ends the change with its own report and sends nothing more.
TEST(AddressChangeChecks, FailedChecksEndTheChange) {
    // A change sends the information request, then the probes, then the set request, so the last
    // entry in a case's list tells how far the change got.
    const Bytes probe = rqConfig(7);
    const Bytes set = rqSetNetAdr(4660, 7);
    const Bytes info = rqDevInfoSN(4660);
    const CheckCase cases[] = {
        {"no answer",
         "7",
         [](AddressChangeFixture& t) { t.controller.faults().silent = true; },
         {},
         {"Not answer"},
         {info, info, info}},
        {"short answer",
         "7",
         [](AddressChangeFixture& t) {
             // Cut to 8 bytes, the reply ends just before the flags at index 8. It is reported
             // like silence but is not asked for again, whereas silence takes three requests.
             t.controller.overrideReply(sim::ControllerRequest::rqDevInfoSN, deviceInfoReply(0, 5, 4660, 8));
         },
         {},
         {"Not answer"},
         {info}},
        {"loader running",
         "7",
         [](AddressChangeFixture& t) {
             // A flags byte of 0x80 reports a running loader.
             t.controller.overrideReply(sim::ControllerRequest::rqDevInfoSN, deviceInfoReply(0x80, 5, 4660));
         },
         {"The device is in bootloader mode!"},
         {},
         {info}},
        {"loader running at the very address asked for",
         "5",
         [](AddressChangeFixture& t) {
             // The reply also names address 5, the one entered. The loader must be checked first,
             // or this case would pass as a controller that already has its address.
             t.controller.overrideReply(sim::ControllerRequest::rqDevInfoSN, deviceInfoReply(0x80, 5, 4660));
         },
         {"The device is in bootloader mode!"},
         {},
         {info}},
        {"already at that address",
         "5",
         [](AddressChangeFixture&) {},
         {},
         {"The device already has a network address!"},
         {info}},
        {"address taken",
         "7",
         [](AddressChangeFixture& t) {
             // A second controller at the wanted address answers the first probe, which ends the
             // change at once.
             auto other = standardController();
             other.serialNo = 999;
             other.netAdr = 7;
             t.addController(other);
         },
         {"The selected network address is already in use!"},
         {"The selected network address is already in use!"},
         {info, probe}},
        {"address taken by a garbled answer",
         "7",
         [](AddressChangeFixture& t) {
             auto other = standardController();
             other.serialNo = 999;
             other.netAdr = 7;
             // A reply with a bad check still shows that someone is there. The probe is repeated
             // up to the third try, and then the address counts as taken, not as free.
             t.addController(other).faults().badCheck = true;
         },
         {"The selected network address is already in use!"},
         {"The selected network address is already in use!"},
         {info, probe, probe, probe}},
        {"no confirmation",
         "7",
         [](AddressChangeFixture& t) { t.controller.overrideReply(sim::ControllerRequest::rqSetNetAdr, std::nullopt); },
         {},
         {"Error setup network address! Not confirmation!"},
         {info, probe, probe, probe, set, set, set}},
        {"short confirmation",
         "7",
         [](AddressChangeFixture& t) {
             // The confirmed address is the sixth byte, so five bytes are one too few to hold it.
             t.controller.overrideReply(sim::ControllerRequest::rqSetNetAdr, Bytes{0, 0, 0, 0, 0});
         },
         {},
         {"Error setup network address! Wrong answer!"},
         {info, probe, probe, probe, set}},
        {"other address confirmed",
         "7",
         [](AddressChangeFixture& t) {
             // The confirmation has its full length but names 9, not the 7 that was asked for.
             t.controller.overrideReply(sim::ControllerRequest::rqSetNetAdr, Bytes{0, 0, 0, 0, 0, 9});
         },
         {},
         {"Error setup network address! Wrong setup!"},
         {info, probe, probe, probe, set}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddressChangeFixture t;
        c.arrange(t);
        t.enter(c.entry);

        const auto outcome = t.change();

        // Only a controller that already has the wanted address counts as a success here.
        EXPECT_EQ(outcome.ok, std::string_view(c.name) == "already at that address");

        ASSERT_FALSE(t.op.boxes.empty());
        EXPECT_EQ(t.op.boxes.front().kind, Box::Input);
        EXPECT_EQ(t.errorBoxes(), c.errorBoxes);
        EXPECT_EQ(t.op.log, c.log);
        std::vector<Bytes> frames;
        for (const auto& payload : c.requests) frames.push_back(ControllerFixture::normal(payload));
        EXPECT_EQ(t.written(), frames);
        // This holds even for the case that ends well: the field tells of a change made, not of
        // the address the controller has.
        EXPECT_EQ(outcome.changedTo, std::nullopt);
        EXPECT_THAT(t.op.logFile, IsEmpty());
    }
}

// A port that goes during the change ends it there: a failed probe is neither an answer at
// the wanted address nor the silence that frees it, and nothing more is sent.
TEST(AddressChangeChecks, PortThatGoesEndsTheChange) {
    struct Case {
        const char* name;
        // After 5 calls the information is in, 5 + 2 x 3 = 11 calls cover two probes as well, and
        // 5 + 3 x 3 = 14 cover all three. The write that comes next fails, so it is missing from
        // the requests.
        int ioCallsBeforeUnplug;
        std::vector<Bytes> requests;  // every payload that went out, in order
    };
    const Bytes probe = rqConfig(7);
    const Bytes info = rqDevInfoSN(4660);
    // The device information is answered in five I/O calls; each unanswered probe takes three.
    const Case cases[] = {
        {"on the first probe", 5, {info}},
        {"on the last probe", 11, {info, probe, probe}},
        {"on the change itself", 14, {info, probe, probe, probe}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddressChangeFixture t;
        t.port.unplugAfter(c.ioCallsBeforeUnplug);
        t.enter("7");

        const auto outcome = t.change();

        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.changedTo, std::nullopt);
        // This flag sets a lost port apart from a controller that merely failed a check.
        EXPECT_TRUE(outcome.portFailed);
        EXPECT_THAT(t.errorBoxes(), IsEmpty());
        EXPECT_THAT(t.op.log, ElementsAre("Ex - Except", "COM1: the device was disconnected"));
        std::vector<Bytes> frames;
        for (const auto& payload : c.requests) frames.push_back(ControllerFixture::normal(payload));
        EXPECT_EQ(t.written(), frames);
        EXPECT_EQ(t.controller.config().netAdr, 5);
    }
}

}  // namespace
}  // namespace trovex
