// The two queries side by side: the same controller behaviour, each query's own outcome.
#include "device/query_by_address.h"
#include "device/query_by_serial.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace trovex {
namespace {

// What the query hands back besides its lines.
enum class Report { None, Complete, Stopped };

// What one query leaves behind in one situation; expectOutcome compares it field by field.
struct Outcome {
    std::vector<std::string> log;
    std::vector<std::string> logFile;
    LinkMode linkMode;
    // Requests seen on the wire, which can exceed the lines shown when a query stops at a bad one.
    int infoLineRequests;
    Report report;
};

// One controller behaviour with the result expected from each query. The arrange function runs
// once per query, each time on a new fixture, so it must set up everything it needs.
struct DifferenceCase {
    const char* name;
    std::function<void(ControllerFixture&)> arrange;
    Outcome byAddress;
    Outcome bySerial;
};

// 133 is 0x85 read as a plain number. A query that took the whole flags byte for the line count
// would find real text for all 133 and fail the case that expects five.
constexpr int kOfferedLines = 133;

sim::Controller& controllerWithLines(ControllerFixture& world, bool loaderRunning = false) {
    auto config = standardController();
    config.loaderRunning = loaderRunning;
    for (int n = 1; n <= kOfferedLines; ++n) config.infoLines.push_back("Line " + std::to_string(n));
    return world.addController(config);
}

// Overrides both forms of the request so that one arrangement serves either query. The flags in
// the reply then decide how many lines are offered, whatever the controller holds.
void answerDeviceInfo(sim::Controller& controller, const Bytes& reply) {
    controller.overrideReply(sim::ControllerRequest::rqDevInfoNA, reply);
    controller.overrideReply(sim::ControllerRequest::rqDevInfoSN, reply);
}

// The two heads differ in their third line: each query shows the identification it had to learn,
// not the one it was given.
const std::vector<std::string> kAddressHead{"Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660",
                                            "Memory size is 8 kb", ""};
const std::vector<std::string> kSerialHead{"Type Ctrl is 0x3C", "Version firmware is 2.7", "Network address is 5",
                                           "Memory size is 8 kb", ""};
const std::string kDetect = "Detect: Type=0x3C NetAddr=5 S/N=4660.";

std::vector<std::string> withLines(std::vector<std::string> head, int count, const std::string& prefix) {
    for (int n = 1; n <= count; ++n) head.push_back(prefix + "Line " + std::to_string(n));
    return head;
}

// For cases whose last lines do not follow the numbered pattern.
std::vector<std::string> withLines(std::vector<std::string> head, std::vector<std::string> lines) {
    head.insert(head.end(), lines.begin(), lines.end());
    return head;
}

// Compares each written frame with every possible line request for 4660. A repeated request counts
// again; one in loader framing is not counted.
int infoLineRequests(const ControllerFixture& world) {
    int count = 0;
    for (const auto& frame : world.written()) {
        // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
        // never end.
        for (int n = 1; n <= 255; ++n) {
            if (frame == world.normal(rqInfoLine(4660, static_cast<std::uint8_t>(n)))) ++count;
        }
    }
    return count;
}

// Shared by the three cases without a usable answer: the address query ends alike in all of them,
// back in normal mode and with "Not answer" in both logs.
const Outcome kAddressNotAnswer{
    {"Checking ...", "Not answer"}, {"Checking NetAdr=5", "Not answer"}, LinkMode::Normal, 0, Report::None};
// The mode is Normal because here the loader bit arrives in an answer to a normal request, so no
// switch to loader mode takes place.
const Outcome kSerialLoaderActive{{"Type Ctrl is 0x3C", "Version firmware is 2.7", "Active firmware loader."},
                                  {"Checking S/N=4660", "Active firmware loader."},
                                  LinkMode::Normal,
                                  0,
                                  Report::Complete};

// The main contrasts: without an answer the serial query writes no "Not answer" to the log file
// and may stay in loader mode; the loader bit ends the serial query but not the address query; of
// 45 lines the serial query asks for 30; and an empty line stops the serial query, while the
// address query shows it and goes on.
const DifferenceCase kCases[] = {
    {"silent bus",
     [](ControllerFixture&) {},
     kAddressNotAnswer,
     {{"Checking ...", "Not answer"}, {"Checking S/N=4660"}, LinkMode::Loader, 0, Report::None}},
    {"loader retry answered short",
     [](ControllerFixture& world) {
         // The controller runs its loader, so this reply first arrives at the retry in loader
         // mode, where three bytes are too few to read.
         answerDeviceInfo(controllerWithLines(world, true), Bytes{1, 2, 3});
     },
     kAddressNotAnswer,
     {{"Checking ...", "Not answer"}, {"Checking S/N=4660"}, LinkMode::Loader, 0, Report::None}},
    {"loader retry came back empty",
     [](ControllerFixture& world) { controllerWithLines(world, true).faults().badCheck = true; },
     kAddressNotAnswer,
     {{"Checking ...", "Not answer"}, {"Checking S/N=4660"}, LinkMode::Normal, 0, Report::None}},
    {"loader bit set in normal mode",
     [](ControllerFixture& world) { answerDeviceInfo(controllerWithLines(world), deviceInfoReply(0x85, 5, 4660)); },
     {withLines(kAddressHead, 5, ">> "), {"Checking NetAdr=5", kDetect}, LinkMode::Normal, 5, Report::Complete},
     kSerialLoaderActive},
    {"loader bit alone",
     [](ControllerFixture& world) { answerDeviceInfo(controllerWithLines(world), deviceInfoReply(0x80, 5, 4660)); },
     {kAddressHead, {"Checking NetAdr=5", kDetect}, LinkMode::Normal, 0, Report::Complete},
     kSerialLoaderActive},
    {"45 lines offered",
     [](ControllerFixture& world) { answerDeviceInfo(controllerWithLines(world), deviceInfoReply(45, 5, 4660)); },
     {withLines(kAddressHead, 45, ">> "), {"Checking NetAdr=5", kDetect}, LinkMode::Normal, 45, Report::Complete},
     {withLines(kSerialHead, 30, ""), {"Checking S/N=4660", kDetect}, LinkMode::Normal, 30, Report::Complete}},
    {"no lines offered",
     [](ControllerFixture& world) { answerDeviceInfo(controllerWithLines(world), deviceInfoReply(0, 5, 4660)); },
     {kAddressHead, {"Checking NetAdr=5", kDetect}, LinkMode::Normal, 0, Report::Complete},
     {kSerialHead, {"Checking S/N=4660", kDetect}, LinkMode::Normal, 0, Report::Complete}},
    {"first line empty",
     [](ControllerFixture& world) {
         // Built by hand because the first line must be empty. The serial query stops there, so
         // "Second" is never requested and its count is 1, against 2 for the address query.
         auto config = standardController();
         config.infoLines = {"", "Second"};
         answerDeviceInfo(world.addController(config), deviceInfoReply(2, 5, 4660));
     },
     {withLines(kAddressHead, {">> ", ">> Second"}),
      {"Checking NetAdr=5", kDetect},
      LinkMode::Normal,
      2,
      Report::Complete},
     {withLines(kSerialHead, {"Wrong data! Break."}),
      {"Checking S/N=4660", kDetect},
      LinkMode::Normal,
      1,
      Report::Stopped}},
};

// Tells a missing report from one that was begun but not finished, which a plain has_value() check
// would merge.
Report reportKind(const std::optional<ControllerReport>& report) {
    if (!report) return Report::None;
    return report->complete ? Report::Complete : Report::Stopped;
}

// Uses EXPECT throughout, so one run shows every field that differs.
void expectOutcome(const ControllerFixture& world, Report report, const Outcome& expected) {
    EXPECT_EQ(report, expected.report);
    EXPECT_EQ(world.op.log, expected.log);
    EXPECT_EQ(world.op.logFile, expected.logFile);
    EXPECT_EQ(world.bus.linkMode, expected.linkMode);
    EXPECT_EQ(infoLineRequests(world), expected.infoLineRequests);
}

// Each query asks for the same controller: address 5, serial number 4660.
struct Query {
    const char* name;
    // A plain function pointer is enough because the lambdas in kQueries capture nothing.
    std::optional<ControllerReport> (*run)(ControllerFixture&);
    // Points to the member of DifferenceCase that holds this query's expectation, which lets one
    // loop check both queries.
    Outcome DifferenceCase::*expected;
};

const Query kQueries[] = {
    {"by address", [](ControllerFixture& world) { return checkNetAddr(world.ctx, 5); }, &DifferenceCase::byAddress},
    {"by serial number", [](ControllerFixture& world) { return checkSN(world.ctx, 4660); }, &DifferenceCase::bySerial},
};

TEST(QueryDifferences, EachQueryReactsInItsOwnWay) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& query : kQueries) {
            SCOPED_TRACE(query.name);
            // Each pair of case and query gets its own fixture; otherwise the link mode, logs and
            // frames of the first query would leak into the second.
            ControllerFixture world;
            c.arrange(world);
            const auto report = query.run(world);
            expectOutcome(world, reportKind(report), c.*query.expected);
        }
    }
}

}  // namespace
}  // namespace trovex
