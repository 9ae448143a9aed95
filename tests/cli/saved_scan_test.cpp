// The file `scan --save` writes and `scan --compare` reads.
#include "site/saved_scan.h"

#include <gmock/gmock.h>

#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::HasSubstr;

// Holds the saved-scan text to two rules: what `savedScanText` writes, `readSavedScan` gives back
// equal, and text it cannot accept comes back as an error that tells why. The reader answers with
// a variant, either the list of controllers or a `SavedScanError`, so each test first asserts
// which one it holds and then looks inside. It all runs on strings in memory, with no bus and no
// file.
TEST(SavedScan, ReadsBackWhatWasSaved) {
    // The entries differ in which fields are left out, so a field that was never set must come
    // back as unset as it went in. The last one stands at the top of its ranges, 65535 for the
    // serial number and 255 for the rest.
    const std::vector<site::ScannedController> controllers{
        {.serialNo = 1234, .netAdr = 5, .type = 0x31, .fwMajor = 2, .fwMinor = 15, .infoLine = "Главный вход"},
        {.serialNo = 5002, .type = 0x31, .fwMajor = 1, .fwMinor = 4, .loader = true, .behindTorvoNet = 3000},
        {.serialNo = 777, .type = 0x31, .fwMajor = 1, .fwMinor = 4, .loader = true, .loaderNetAdr = 9},
        {.serialNo = 65535, .netAdr = 255, .type = 0xFF, .fwMajor = 255, .fwMinor = 255},
    };

    const auto read = site::readSavedScan(site::savedScanText(controllers));

    ASSERT_TRUE(std::holds_alternative<std::vector<site::ScannedController>>(read));
    EXPECT_EQ(std::get<std::vector<site::ScannedController>>(read), controllers);
}

TEST(SavedScan, TextThatIsNotASavedScanSaysWhy) {
    // Left open inside the list: a case appends its entries and the closing `]}`. Format and
    // version are already right, so the error must come from a controller.
    const std::string saved = R"({"format": "trovex-scan", "version": 1, "controllers": [)";
    // Complete as it stands. Placed before a bare 5 it makes the bad entry the second, and the
    // message says `controller 2`: entries are counted from 1.
    const std::string good = R"({"serial": 1234, "type": 49, "firmware": "2.15", "loader": false})";
    struct Case {
        std::string text;
        // False when the text is not JSON at all, true when it is JSON of the wrong shape.
        bool parses;
        const char* why;
    };
    // Numbers are tried one step outside their range, such as 65536 and -1 for a serial number or
    // 256 for a type. A firmware version must be a string of two numbers, so `2.256`, `.15` and
    // the JSON number 2.15 are refused alike.
    const Case cases[] = {
        {"", false, "parse error at line 1, column 1"},
        {"{\"format\": ", false, "parse error"},
        {"[]", true, "no \"format\": \"trovex-scan\""},
        {R"({"controllers": []})", true, "no \"format\": \"trovex-scan\""},
        {R"({"format": "trovex-scan", "version": 2, "controllers": []})", true, "\"version\" is not 1"},
        {R"({"format": "trovex-scan", "version": 1})", true, "no \"controllers\" list"},
        {R"({"format": "trovex-scan", "version": 1, "controllers": {}})", true, "no \"controllers\" list"},
        {saved + good + ", 5]}", true, "controller 2: not an object"},
        {saved + R"({"type": 49, "firmware": "2.15", "loader": false}]})", true, "controller 1: \"serial\" is missing"},
        {saved + R"({"serial": 65536, "type": 49, "firmware": "2.15", "loader": false}]})", true,
         "controller 1: \"serial\" is not a number from 0 to 65535"},
        {saved + R"({"serial": -1, "type": 49, "firmware": "2.15", "loader": false}]})", true,
         "\"serial\" is not a number"},
        {saved + R"({"serial": "1234", "type": 49, "firmware": "2.15", "loader": false}]})", true,
         "\"serial\" is not a number"},
        {saved + R"({"serial": 1234, "firmware": "2.15", "loader": false}]})", true, "\"type\" is missing"},
        {saved + R"({"serial": 1234, "type": 256, "firmware": "2.15", "loader": false}]})", true,
         "\"type\" is not a number from 0 to 255"},
        {saved + R"({"serial": 1234, "type": 49, "address": 300, "firmware": "2.15", "loader": false}]})", true,
         "\"address\" is not a number from 0 to 255"},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2.15", "loader": false, "behind_torvo_net": 1.5}]})",
         true, "\"behind_torvo_net\" is not a number"},
        {saved + R"({"serial": 777, "type": 49, "firmware": "1.4", "loader": true, "loader_address": 256}]})", true,
         "\"loader_address\" is not a number from 0 to 255"},
        {saved + R"({"serial": 1234, "type": 49, "loader": false}]})", true, "\"firmware\" is not a version A.B"},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2", "loader": false}]})", true, "\"firmware\""},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2.256", "loader": false}]})", true, "\"firmware\""},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2.15x", "loader": false}]})", true, "\"firmware\""},
        {saved + R"({"serial": 1234, "type": 49, "firmware": ".15", "loader": false}]})", true, "\"firmware\""},
        {saved + R"({"serial": 1234, "type": 49, "firmware": 2.15, "loader": false}]})", true, "\"firmware\""},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2.15"}]})", true, "\"loader\" is not true or false"},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2.15", "loader": 0}]})", true, "\"loader\""},
        {saved + R"({"serial": 1234, "type": 49, "firmware": "2.15", "loader": false, "info_line": 7}]})", true,
         "\"info_line\" is not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = site::readSavedScan(c.text);

        // Leaves the test at the first text wrongly accepted, since `std::get` on the other
        // alternative would throw.
        ASSERT_TRUE(std::holds_alternative<site::SavedScanError>(read));
        EXPECT_EQ(std::get<site::SavedScanError>(read).parses, c.parses);
        EXPECT_THAT(std::get<site::SavedScanError>(read).why, HasSubstr(c.why));
    }
}

}  // namespace
}  // namespace trovex::cli
