#include "page/event_hub.h"
#include "page/site_json.h"

#include <gtest/gtest.h>

namespace trovex::page {
namespace {

using nlohmann::json;

EventHub twoBuses() { return EventHub({{"/dev/ttyUSB0", "North"}, {"/dev/ttyUSB1", std::nullopt}}); }

// However fast a transfer tells its progress, a bus sends one message a tick with the latest
// values, and every line in order.
TEST(EventHub, BatchesEachBusNewsToOneMessageATick) {
    EventHub hub = twoBuses();
    hub.busActivity(1, {BusActivity::Phase::Updating, 0, 0, ""});
    for (std::uint64_t done = 0; done <= 500; ++done) {
        hub.busProgress(1, {1234, 1, 2, done, 500, done / 100.0});
        if (done % 200 == 0) hub.busLine(1, "line " + std::to_string(done), false);
    }
    hub.busLine(1, "Ex - Except", true);

    const EventHub::Take take = hub.take(false);
    ASSERT_EQ(take.messages.size(), 1u);
    const json& message = take.messages[0];
    EXPECT_EQ(message["bus"], 1);
    EXPECT_EQ(message["activity"]["phase"], "updating");
    EXPECT_EQ(message["progress"]["done"], 500);
    EXPECT_EQ(message["lines"], json::parse(R"([{"text":"line 0","note":false},{"text":"line 200","note":false},
        {"text":"line 400","note":false},{"text":"Ex - Except","note":true}])"));
    EXPECT_FALSE(message.contains("controllers"));
    EXPECT_TRUE(hub.take(false).messages.empty());
}

// A page that connects gets the view with everything so far, and the news after it only.
TEST(EventHub, ANewPageGetsTheViewThenOnlyLaterNews) {
    EventHub hub = twoBuses();
    hub.busLine(0, "Scanning started ...", false);
    const EventHub::Take first = hub.take(true);
    ASSERT_EQ(first.messages.size(), 1u);  // for the pages open already
    EXPECT_EQ(first.site["buses"][0]["lines"].size(), 1u);
    EXPECT_EQ(first.site["buses"][0]["label"], "North");
    EXPECT_TRUE(first.site["buses"][1]["label"].is_null());

    hub.busLine(0, "Scan completed.", false);
    const EventHub::Take later = hub.take(false);
    ASSERT_EQ(later.messages.size(), 1u);
    EXPECT_EQ(later.messages[0]["lines"].size(), 1u);
    EXPECT_EQ(later.messages[0]["lines"][0]["text"], "Scan completed.");
    EXPECT_EQ(hub.site()["buses"][0]["lines"].size(), 2u);
}

TEST(EventHub, KeepsTheLastLinesOfEachBus) {
    EventHub hub = twoBuses();
    for (std::size_t i = 0; i < EventHub::kKeptLines + 5; ++i) hub.busLine(0, std::to_string(i), false);
    const json lines = hub.take(true).site["buses"][0]["lines"];
    ASSERT_EQ(lines.size(), EventHub::kKeptLines);
    EXPECT_EQ(lines[0]["text"], "5");
}

// Two controllers answering at one address on one line clash; a sub-network is a line of its
// own, and a bootloader has no address.
TEST(SiteJson, MarksAddressClashesPerLine) {
    const std::uint16_t torvoNet = 3000;
    const std::vector<Controller> controllers = {
        {1, 5, 0x31, 2, 15, false, {}, std::nullopt},
        {2, 5, 0x31, 2, 15, false, {}, std::nullopt},
        {3, 5, 0x31, 2, 15, false, {}, torvoNet},
        {4, 7, 0x31, 2, 15, false, {}, std::nullopt},
        {5, std::nullopt, 0x31, 1, 4, true, {}, std::nullopt},
        {6, std::nullopt, 0x31, 1, 4, true, {}, std::nullopt},
    };
    const json list = controllersJson(controllers);
    std::vector<bool> clashes;
    for (const json& controller : list) clashes.push_back(controller["clash"]);
    EXPECT_EQ(clashes, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(list[0]["firmware"], "2.15");  // decimal, as the plan shows it
    EXPECT_TRUE(list[4]["address"].is_null());

    // In a plan, only controllers of one bus clash.
    const json plan = planJson({{0, controllers[0], std::nullopt}, {1, controllers[1], "other type"}});
    EXPECT_FALSE(plan[0]["clash"]);
    EXPECT_EQ(plan[1]["reason"], "other type");
    EXPECT_FALSE(plan[1]["planned"]);
}

}  // namespace
}  // namespace trovex::page
