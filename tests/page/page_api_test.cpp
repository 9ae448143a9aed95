// The page's API over the fake site: what a scan, a plan, an update, a stop, a save and a
// comparison come to, and the events a page sees meanwhile.
#include "page_server_fixture.h"

#include "firmware/image_writer.h"

#include <nlohmann/json.hpp>

namespace trovex::page::test {
namespace {

using nlohmann::json;

// A 16-byte payload for type 0x31, version 2.16, every serial number.
std::string demoImage() {
    ImageContent content;
    content.type = 0x31;
    content.versionMajor = 2;
    content.versionMinor = 16;
    // One range from 1 to 0xFFFF covers every serial number, which the description shows as "All".
    content.serialRanges[0] = {1, 0xFFFF};
    content.textLines = {Bytes{'D', 'e', 'm', 'o'}, Bytes{'b', 'u', 'i', 'l', 'd', ' ', '2', '1', '6'}};
    content.firmware = Bytes(16, 0xA5);
    const Bytes image = writeImage(content);
    return {image.begin(), image.end()};
}

using PageApiTest = PageServerTest;

TEST_F(PageApiTest, APageSeesTheSiteAndThenEachBusScanAsItGoes) {
    const Headers headers{{"Host", host()}, {"Cookie", cookie()}};
    // The HTTP headers end in CR LF CR LF, which does not contain two line feeds in a row, so this
    // reads past them to the blank line that ends the first event.
    const std::string opening = readEventsUntil(port(), headers, "\n\n");
    EXPECT_NE(opening.find("text/event-stream"), std::string::npos);
    EXPECT_NE(opening.find(R"("kind":"site")"), std::string::npos);
    EXPECT_NE(opening.find(R"("label":"North")"), std::string::npos);

    // The hold comes before the request, so the scan cannot run to its end before release().
    site.hold();
    ASSERT_EQ(post("/api/scan", R"({"buses":"all","bootloaders":{"from":8,"to":10}})").result_int(), 200);
    ASSERT_EQ(site.scans.size(), 1u);
    EXPECT_EQ(site.scans[0].buses, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(site.scans[0].bootloaders->first.value(), 8);
    site.release();
    // This is a new connection, opened after release(), so the scan may be under way or over by
    // now; the text is accepted wherever in the stream it comes.
    const std::string events = readEventsUntil(port(), headers, "Main entrance");
    EXPECT_NE(events.find("Main entrance"), std::string::npos);
    // The name can reach the page before the scan ends, and the view below is expected to say
    // "done".
    site.awaitIdle();

    const json view = json::parse(get("/api/site").body());
    EXPECT_EQ(view["language"], "en");
    ASSERT_EQ(view["buses"].size(), 3u);
    const json& north = view["buses"][0];
    EXPECT_EQ(north["port"], "/dev/ttyUSB0");
    EXPECT_EQ(north["activity"]["phase"], "done");
    EXPECT_EQ(north["activity"]["text"], "3 found");
    ASSERT_EQ(north["controllers"].size(), 3u);
    EXPECT_EQ(north["controllers"][0]["serial"], 1234);
    EXPECT_EQ(north["controllers"][0]["info"], json::array({"Main entrance"}));
    // The third controller is 777, the one the fixture gives no address and marks as a bootloader.
    EXPECT_EQ(north["controllers"][2]["loader"], true);
    EXPECT_EQ(north["lines"].back()["text"], "Scan completed.");
}

TEST_F(PageApiTest, AnUploadedImageIsDescribedAndPlannedThenTheChosenAreUpdated) {
    // The plan below covers the controllers this scan finds, so the scan must be over before the
    // image is uploaded.
    ASSERT_EQ(post("/api/scan", R"({"buses":"all"})").result_int(), 200);
    site.awaitIdle();

    const Reply planned = post("/api/image?name=demo.rom&allow_downgrade=0", demoImage());
    ASSERT_EQ(planned.result_int(), 200) << planned.body();
    const json answer = json::parse(planned.body());
    // As trovex-image show prints it.
    EXPECT_EQ(answer["description"], json::parse(R"(["File \"demo.rom\"",
        "Controller type is 0x31. Version firmware 2.16", "Serial numbers of controllers: All", "",
        "Demo", "build 216"])"));
    // Each row becomes one short text, the serial and then "update" or the reason it is left out,
    // so that a mismatch shows the whole plan at once.
    std::vector<std::string> plan;
    for (const json& row : answer["plan"])
        plan.push_back(std::to_string(row["serial"].get<int>()) + " " +
                       (row["planned"] ? std::string("update") : row["reason"].get<std::string>()));
    // The image is type 0x31, version 2.16. 1234 has that type at 2.15 and is planned; 4321 is
    // type 0x32; 777 is a bootloader of the right type; 2000, on the second bus, already runs
    // 2.16.
    EXPECT_EQ(plan, (std::vector<std::string>{"1234 update", "4321 other type", "777 update", "2000 already at 2.16"}));

    // 4321 was found by the scan but is not planned, so naming it refuses the request although the
    // serial is known.
    const Reply notPlanned = post("/api/update", R"({"buses":[{"bus":0,"serials":[4321]}]})");
    EXPECT_EQ(notPlanned.result_int(), 400);
    EXPECT_NE(notPlanned.body().find("S/N 4321 is not planned on /dev/ttyUSB0"), std::string::npos);

    ASSERT_EQ(post("/api/update", R"({"buses":[{"bus":0,"serials":[1234,777]}]})").result_int(), 200);
    site.awaitIdle();
    const json north = json::parse(get("/api/site").body())["buses"][0];
    EXPECT_EQ(north["activity"]["text"], "2 of 2 updated");
    ASSERT_EQ(north["results"].size(), 2u);
    // A copy, because the time taken differs from run to run: it is checked to be above zero, then
    // erased so that the rest can be compared exactly.
    json first = north["results"][0];
    EXPECT_GT(first["seconds"].get<double>(), 0);
    first.erase("seconds");
    EXPECT_EQ(first, json::parse(R"({"serial":1234,"old":"2.15","new":"2.16","was_at":5,"now_at":5,
        "result":"Firmware program successfully completed","ok":true})"));
    // Progress keeps the last transfer, and 777 is the second of the two serials asked for.
    EXPECT_EQ(north["progress"]["serial"], 777);
    EXPECT_EQ(north["progress"]["done"], north["progress"]["total"]);
}

TEST_F(PageApiTest, AnUploadThatIsNoImageIsRefusedAsTheConsoleRefusesIt) {
    const Reply reply = post("/api/image?name=notes.txt", "not an image at all");
    EXPECT_EQ(reply.result_int(), 400);
    EXPECT_EQ(json::parse(reply.body())["error"], "File \"notes.txt\" does not contain firmware!");
}

TEST_F(PageApiTest, StopAsksTheSiteToStop) {
    // Without the hold the scan could finish before the stop arrives and end as "done".
    site.hold();
    ASSERT_EQ(post("/api/scan", R"({"buses":[0]})").result_int(), 200);
    EXPECT_EQ(post("/api/stop", "{}").result_int(), 200);
    EXPECT_EQ(site.stops, 1);
    // The stop is already recorded when the scan goes on, so it ends as "stopped".
    site.release();
    site.awaitIdle();
    EXPECT_EQ(json::parse(get("/api/site").body())["buses"][0]["activity"]["phase"], "stopped");
}

TEST_F(PageApiTest, TheScanIsSavedAsAFileAndComparedWithOne) {
    // Nothing has been scanned yet, so there is nothing to save: a conflict with the present
    // state, not a bad request.
    EXPECT_EQ(get("/api/saved-scan").result_int(), 409);
    // Only bus 0 is scanned, so the saved file holds bus 0 alone; that is why the comparison below
    // reports bus 1 as not saved.
    ASSERT_EQ(post("/api/scan", R"({"buses":[0]})").result_int(), 200);
    site.awaitIdle();
    const Reply saved = get("/api/saved-scan");
    ASSERT_EQ(saved.result_int(), 200);
    EXPECT_EQ(saved[http::field::content_disposition], "attachment; filename=\"site-scan.json\"");

    // The saved text goes back unchanged while the site still holds the same scan, so bus 0 must
    // show no changes.
    const Reply same = post("/api/compare", saved.body());
    ASSERT_EQ(same.result_int(), 200);
    EXPECT_EQ(json::parse(same.body())["buses"][0], json::parse(R"({"bus":0,"saved":true,"changes":[]})"));
    EXPECT_EQ(json::parse(same.body())["buses"][1]["saved"], false);
    const Reply nonsense = post("/api/compare", "nonsense");
    EXPECT_EQ(nonsense.result_int(), 400);
    EXPECT_EQ(json::parse(nonsense.body())["error"], "not a saved scan");
}

}  // namespace
}  // namespace trovex::page::test
