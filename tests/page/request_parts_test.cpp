/*
 * Checks the parts that judge a request, each called directly without a server or a site: the
 * listening address, the request target, the token and cookie, and the name of an uploaded image.
 * Most tests pair accepted input with near misses that must be refused.
 */
#include "page/access_keys.h"
#include "page/api_requests.h"
#include "page/listen_address.h"
#include "page/request_target.h"

#include <gtest/gtest.h>

namespace trovex::page {
namespace {

TEST(ListenAddress, TakesLoopbackAddressesOnly) {
    struct Case {
        const char* text;
        const char* authority;  // nullptr: refused
    };
    // Ports are tried at both ends: 1 and 65535 pass, 0 and 65536 do not. An IPv6 address needs
    // its brackets, since "::1:8080" cannot be told from a longer address.
    const Case cases[] = {
        {"127.0.0.1:8080", "127.0.0.1:8080"},
        {"127.0.0.2:1", "127.0.0.2:1"},
        {"[::1]:65535", "[::1]:65535"},
        {"0.0.0.0:8080", nullptr},
        {"192.168.1.5:8080", nullptr},
        {"[::]:8080", nullptr},
        {"localhost:8080", nullptr},  // a name, which a resolver could make anything
        {"::1:8080", nullptr},
        {"127.0.0.1", nullptr},
        {"127.0.0.1:0", nullptr},
        {"127.0.0.1:65536", nullptr},
        {"127.0.0.1:80x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Holds either the address or the text of a refusal. std::get throws on the wrong one, so
        // an unexpected outcome fails the test.
        const auto read = readListenAddress(c.text);
        if (c.authority)
            EXPECT_EQ(std::get<ListenAddress>(read).authority(), c.authority);
        else
            EXPECT_NE(std::get<std::string>(read).find(c.text), std::string::npos);  // names what it refuses
    }
    EXPECT_NE(std::get<std::string>(readListenAddress("10.0.0.1:80")).find("SSH tunnel"), std::string::npos);
}

TEST(RequestTarget, SplitsAndDecodesThePathAndQuery) {
    // %D0%BF is one Cyrillic letter in UTF-8, %20 and "+" both become a space, and "flag" without
    // "=" is present with an empty value.
    const auto target = readRequestTarget("/api/image?name=%D0%BF%20new+1.rom&lang=ru&flag");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->path, "/api/image");
    EXPECT_EQ(target->query.at("name"), "\xD0\xBF new 1.rom");
    EXPECT_EQ(target->query.at("lang"), "ru");
    EXPECT_EQ(target->query.at("flag"), "");
    // In order: empty, no leading slash, a bad hex digit, a cut-off escape, a repeated name, and a
    // full URL where a path is expected.
    for (const char* bad : {"", "api", "/a?x=%G1", "/a?x=%4", "/a?x=1&x=2", "http://evil.example/"})
        EXPECT_FALSE(readRequestTarget(bad)) << bad;
}

TEST(AccessKeys, TheTokenLetsInOnceAndTheCookieAfterwards) {
    // Fixed keys make the results predictable; the constructor with the port alone draws random
    // ones.
    AccessKeys keys(8080, "token-1", "session-1");
    EXPECT_FALSE(keys.spendToken("token-2"));
    EXPECT_FALSE(keys.spendToken("token-"));
    // The two wrong tries before this have not used the token up; only a match spends it.
    EXPECT_TRUE(keys.spendToken("token-1"));
    EXPECT_FALSE(keys.spendToken("token-1"));
    EXPECT_EQ(keys.sessionCookie(), "trovex_session_8080=session-1; Path=/; HttpOnly; SameSite=Strict");

    EXPECT_TRUE(keys.admits("trovex_session_8080=session-1"));
    // The cookie is found among others, with the spaces around it ignored.
    EXPECT_TRUE(keys.admits("theme=dark; trovex_session_8080=session-1 ; other=x"));
    EXPECT_FALSE(keys.admits(""));
    EXPECT_FALSE(keys.admits("trovex_session_8081=session-1"));  // another page's
    EXPECT_FALSE(keys.admits("trovex_session_8080=session-2"));
    // A value that merely begins with the session key is not enough.
    EXPECT_FALSE(keys.admits("trovex_session_8080=session-1x"));
}

TEST(AccessKeys, AreFreshRandomKeys) {
    const AccessKeys first(1);
    // The same port as the first, so the difference can only come from the random draw.
    const AccessKeys second(1);
    EXPECT_EQ(first.token().size(), 64u);
    EXPECT_NE(first.token(), second.token());
}

TEST(AccessKeys, ComparesInConstantTime) {
    EXPECT_TRUE(equalInConstantTime("abc", "abc"));
    EXPECT_FALSE(equalInConstantTime("abc", "abd"));
    // A shorter string that matches as far as it goes is still unequal.
    EXPECT_FALSE(equalInConstantTime("abc", "ab"));
    EXPECT_TRUE(equalInConstantTime("", ""));
}

TEST(ImageName, IsAFileNameTheLoaderCanBeSent) {
    // The function returns a reason to refuse or nothing, so false means the name is accepted;
    // spaces and Cyrillic letters are fine.
    EXPECT_FALSE(whyNotAnImageName("demo.rom"));
    EXPECT_FALSE(whyNotAnImageName("прошивка 2.16.rom"));
    // Empty, too long at 256 bytes, a folder separator of either kind, and a control character.
    for (const std::string& bad : {std::string(), std::string(256, 'a'), std::string("../demo.rom"),
                                   std::string("C:\\demo.rom"), std::string("demo\n.rom")})
        EXPECT_TRUE(whyNotAnImageName(bad)) << bad;
}

}  // namespace
}  // namespace trovex::page
