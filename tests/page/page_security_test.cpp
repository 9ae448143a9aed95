// The page's rules, asked for over HTTP on 127.0.0.1 with a plain client.
#include "page_server_fixture.h"

#include "page/page_api.h"

#include <nlohmann/json.hpp>

namespace trovex::page::test {
namespace {

using nlohmann::json;

// Parsing with exceptions off turns a body that is not JSON into a discarded value, which is no
// object; the raw body is then returned, so a failed comparison shows what came. An object without
// "error" gives an empty string.
std::string errorOf(const Reply& reply) {
    const json body = json::parse(reply.body(), nullptr, false);
    return body.is_object() ? body.value("error", "") : reply.body();
}

// Header names are case-insensitive, so each is lowered before the prefix is compared.
bool hasCorsHeader(const Reply& reply) {
    for (const auto& field : reply) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.starts_with("access-control-")) return true;
    }
    return false;
}

using PageSecurity = PageServerTest;

TEST_F(PageSecurity, ThePrintedTokenLetsOneBrowserInOnceThroughACookie) {
    EXPECT_EQ(httpRequest(port(), http::verb::get, "/?token=0" + token().substr(1), {{"Host", host()}}).result_int(),
              401);

    const Reply first = httpRequest(port(), http::verb::get, "/?token=" + token(), {{"Host", host()}});
    EXPECT_EQ(first.result_int(), 303);
    EXPECT_EQ(first[http::field::location], "/");  // the token leaves the address bar
    // Cookies are shared between ports of one host, so the port is part of the name: pages on two
    // ports would otherwise overwrite each other's cookie.
    const std::string cookie(first[http::field::set_cookie]);
    EXPECT_TRUE(cookie.starts_with("trovex_session_" + std::to_string(port()) + "=")) << cookie;
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos);
    // The session has a key of its own; the token, which has been in an address, does not appear
    // in the cookie.
    EXPECT_EQ(cookie.find(token()), std::string::npos);

    // A copy of the address lets nobody else in; the cookie lets the browser in.
    EXPECT_EQ(httpRequest(port(), http::verb::get, "/?token=" + token(), {{"Host", host()}}).result_int(), 401);
    // A browser sends back only name=value, so the attributes from the first semicolon on are cut
    // off.
    const std::string sent = cookie.substr(0, cookie.find(';'));
    const Reply page = httpRequest(port(), http::verb::get, "/", {{"Host", host()}, {"Cookie", sent}});
    EXPECT_EQ(page.result_int(), 200);
    EXPECT_TRUE(std::string(page[http::field::content_type]).starts_with("text/html"));
    EXPECT_NE(page.body().find("<script type=\"module\" src=\"/app.js\">"), std::string::npos);
}

TEST_F(PageSecurity, EveryRequestWithoutTheCookieIsRefused) {
    // The paths include one that does not exist: it too gets 401, so a caller without the cookie
    // cannot learn which paths are served. The two cookies given carry a session name for another
    // port and a made-up value.
    const struct {
        http::verb method;
        const char* target;
        const char* cookie;
    } cases[] = {
        {http::verb::get, "/", nullptr},
        {http::verb::get, "/app.js", nullptr},
        {http::verb::get, "/api/site", nullptr},
        {http::verb::get, "/api/events", nullptr},
        {http::verb::get, "/api/saved-scan", nullptr},
        {http::verb::get, "/no-such-page", nullptr},
        {http::verb::post, "/api/scan", nullptr},
        {http::verb::post, "/api/stop", "trovex_session_1=whatever"},
        {http::verb::get, "/api/site", "trovex_session_0=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Host and Origin are right in every case, which leaves the cookie as the only reason to
        // refuse.
        Headers headers{{"Host", host()}, {"Origin", origin()}};
        if (c.cookie) headers.push_back({"Cookie", c.cookie});
        const Reply reply = httpRequest(port(), c.method, c.target, headers, c.method == http::verb::post ? "{}" : "");
        EXPECT_EQ(reply.result_int(), 401);
    }
    // One of the cases posts a stop; the refusal must come before the site is asked.
    EXPECT_EQ(site.stops, 0);
}

TEST_F(PageSecurity, TheHostHeaderMustNameTheListeningAddress) {
    // Any other valid port will do. At 65535 adding one would leave the port range, so 1 is taken
    // instead.
    const std::string otherPort = "127.0.0.1:" + std::to_string(port() == 65535 ? 1 : port() + 1);
    // Besides foreign names, this tries the right address with the wrong port, with no port, and
    // an empty header: the whole authority has to match.
    for (const std::string& wrong : {"evil.example:" + std::to_string(port()), "localhost:" + std::to_string(port()),
                                     otherPort, std::string("127.0.0.1"), std::string()}) {
        SCOPED_TRACE(wrong);
        // A rebound name reaches this address with the browser's cookie, or with the token.
        const Reply withCookie =
            httpRequest(port(), http::verb::get, "/api/site", {{"Host", wrong}, {"Cookie", cookie()}});
        EXPECT_EQ(withCookie.result_int(), 403);
        EXPECT_EQ(errorOf(withCookie), "the Host header must be " + host());
        const Reply withToken = httpRequest(port(), http::verb::get, "/?token=" + token(), {{"Host", wrong}});
        // cookie() has already spent the token, so with a correct Host this would be 401. Getting
        // 403 shows that the Host is checked before the token.
        EXPECT_EQ(withToken.result_int(), 403);
    }
}

TEST_F(PageSecurity, ChangesArePostsFromThePagesOwnOrigin) {
    // Browsers send "null" for origins they will not name, such as a sandboxed frame. The last
    // entry has the right address but the wrong scheme, and no port.
    for (const char* wrong : {"http://evil.example", "null", "http://localhost", "https://127.0.0.1"}) {
        SCOPED_TRACE(wrong);
        const Reply reply =
            httpRequest(port(), http::verb::post, "/api/scan",
                        {{"Host", host()}, {"Cookie", cookie()}, {"Origin", wrong}}, R"({"buses":"all"})");
        EXPECT_EQ(reply.result_int(), 403);
        EXPECT_EQ(errorOf(reply), "the Origin header must be " + origin());
    }
    // A missing Origin is refused like a wrong one, so a client that leaves the header out does
    // not get round the rule.
    const Reply noOrigin =
        httpRequest(port(), http::verb::post, "/api/stop", {{"Host", host()}, {"Cookie", cookie()}}, "{}");
    EXPECT_EQ(noOrigin.result_int(), 403);
    // The cookie is valid here, so the method alone is refused, and Allow names the one that
    // works.
    const Reply asGet = get("/api/scan");
    EXPECT_EQ(asGet.result_int(), 405);
    EXPECT_EQ(asGet[http::field::allow], "POST");
    EXPECT_TRUE(site.scans.empty());
    EXPECT_EQ(site.stops, 0);
}

TEST_F(PageSecurity, NoResponseLetsOtherOriginsInAndEveryOneForbidsInlineScript) {
    // Compared as a whole string, so any change to the policy has to be made here too. Script
    // comes from 'self' with no 'unsafe-inline', which makes browsers refuse inline script.
    const std::string csp =
        "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
        "connect-src 'self'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'";
    const Reply preflight = httpRequest(port(), http::verb::options, "/api/scan",
                                        {{"Host", host()},
                                         {"Cookie", cookie()},
                                         {"Origin", "http://evil.example"},
                                         {"Access-Control-Request-Method", "POST"}});
    // A browser sends the real cross-origin request only if the preflight is granted; a 405
    // without access-control headers grants nothing.
    EXPECT_EQ(preflight.result_int(), 405);
    // Successes and refusals are both covered, down to a request without the cookie and one with a
    // wrong Host, because an early refusal could easily miss headers that a normal reply gets.
    const Reply replies[] = {
        get("/"),
        get("/app.js"),
        get("/api/site"),
        get("/nothing"),
        preflight,
        httpRequest(port(), http::verb::get, "/api/site", {{"Host", host()}, {"Origin", "http://evil.example"}}),
        httpRequest(port(), http::verb::get, "/api/site", {{"Host", "evil.example"}}),
    };
    for (const Reply& reply : replies) {
        SCOPED_TRACE(reply.result_int());
        EXPECT_EQ(reply["Content-Security-Policy"], csp);
        EXPECT_EQ(reply["X-Content-Type-Options"], "nosniff");
        EXPECT_FALSE(hasCorsHeader(reply));
    }
}

TEST_F(PageSecurity, BadRequestsAreRefusedWithTheReasonBeforeTheSiteHearsOfThem) {
    // Numbers sit just past their bounds: bus 3 of buses 0 to 2, addresses 0 and 256, serials 0
    // and 70000. The serial 18446744073709551615 is the largest unsigned 64-bit value; cut down to
    // 16 bits it would become 65535, a valid serial, so the range must be checked before
    // narrowing. In the folder case %2F decodes to a slash, so the name is checked after decoding.
    const struct {
        const char* target;
        const char* body;
        const char* reason;
    } cases[] = {
        {"/api/scan", "scan please", "the body is not JSON"},
        {"/api/scan", "[0]", "the body is not a JSON object"},
        {"/api/scan", R"({"buses":[3]})", "buses: bus 3 is not one of the site's 3"},
        {"/api/scan", R"({"buses":[1,1]})", "buses: bus 1 is named twice"},
        {"/api/scan", R"({"buses":"some"})", "buses: not \"all\" nor a list of bus numbers"},
        {"/api/scan", R"({"buses":"all","bootloaders":{"from":0,"to":9}})",
         "bootloaders.from: 0 not in range 1 to 255"},
        {"/api/scan", R"({"buses":"all","bootloaders":{"from":9,"to":256}})",
         "bootloaders.to: 256 not in range 1 to 255"},
        {"/api/scan", R"({"buses":"all","bootloaders":{"from":9,"to":8}})", "bootloaders: from is above to"},
        {"/api/update", R"({"buses":[{"bus":0,"serials":[70000]}]})", "serials: 70000 not in range 1 to 65535"},
        {"/api/update", R"({"buses":[{"bus":0,"serials":[0]}]})", "serials: 0 not in range 1 to 65535"},
        {"/api/update", R"({"buses":[{"bus":0,"serials":["1234"]}]})", "serials: \"1234\" is not a whole number"},
        {"/api/update", R"({"buses":[{"bus":0,"serials":[18446744073709551615]}]})",
         "serials: 18446744073709551615 not in range 1 to 65535"},
        {"/api/update", R"({"buses":[{"bus":-1,"serials":[1234]}]})", "bus: -1 is not a bus number"},
        {"/api/update", R"({"buses":[{"bus":0,"serials":[]}]})", "no controller is chosen"},
        {"/api/image?lang=en", "", "the image's name is missing"},
        {"/api/image?name=..%2Fdemo.rom", "", "the image's name holds a folder separator or a control character"},
        {"/api/image?name=demo.rom&lang=de", "", "lang: not en or ru"},
    };
    // post() adds a valid cookie, Host and Origin, so each 400 comes from the content. The exact
    // reason is compared, since several cases would otherwise pass for the wrong one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Reply reply = post(c.target, c.body);
        EXPECT_EQ(reply.result_int(), 400);
        EXPECT_EQ(errorOf(reply), c.reason);
    }
    EXPECT_TRUE(site.scans.empty());
    EXPECT_TRUE(site.updates.empty());
}

TEST_F(PageSecurity, BodiesPastTheirLimitAre413) {
    // One byte past the limit, here 16 * 1024 * 1024 + 1 bytes.
    const Reply image = post("/api/image?name=big.rom", std::string(kLargestImage + 1, '\0'));
    EXPECT_EQ(image.result_int(), 413);
    EXPECT_EQ(errorOf(image), "the image is larger than 16 MiB");
    const Reply saved = post("/api/compare", std::string(kLargestSavedScan + 1, ' '));
    EXPECT_EQ(saved.result_int(), 413);
    EXPECT_EQ(errorOf(saved), "the saved scan is larger than 4 MiB");
    EXPECT_EQ(post("/api/scan", std::string(kLargestRequest + 1, ' ')).result_int(), 413);
    // An image of exactly the limit is read, and refused for what it holds.
    const Reply largest = post("/api/image?name=big.rom", std::string(kLargestImage, '\xFF'));
    // 400 and not 413: the limit itself is still allowed, and the refusal comes from reading the
    // content.
    EXPECT_EQ(largest.result_int(), 400);
}

TEST_F(PageSecurity, ASecondOperationOnABusyBusIs409) {
    // The hold keeps bus 0 busy for sure; otherwise the first scan might be over before the second
    // request arrives.
    site.hold();
    EXPECT_EQ(post("/api/scan", R"({"buses":[0]})").result_int(), 200);
    // "all" includes the busy bus 0, so the whole request is refused and buses 1 and 2 are not
    // claimed, as the last request shows. The held scans are let go by the fixture's destructor.
    const Reply again = post("/api/scan", R"({"buses":"all"})");
    EXPECT_EQ(again.result_int(), 409);
    EXPECT_EQ(errorOf(again), "/dev/ttyUSB0 is busy");
    EXPECT_EQ(post("/api/scan", R"({"buses":[1, 2]})").result_int(), 200);  // the others are free
}

}  // namespace
}  // namespace trovex::page::test
