/*
 * Each test gets its own fake site and a real page server on a port the system picks, run by a
 * background thread. The helpers send requests over HTTP with the headers a browser on the page
 * would send, and fetch the session cookie the first time it is needed. Teardown has to settle the
 * site before it stops the server.
 */
#pragma once

#include "fake_site.h"
#include "http_client.h"
#include "page/page_server.h"

#include <gtest/gtest.h>

#include <thread>

namespace trovex::page::test {

// Three buses, the page served on a free loopback port by a thread of its own, and a browser's
// cookie once the printed address's token has been spent.
inline std::vector<std::vector<Controller>> demoControllers() {
    const Controller c1234{1234, 5, 0x31, 2, 15, false, {"Main entrance"}, std::nullopt};
    const Controller c4321{4321, 7, 0x32, 3, 2, false, {"Parking gate"}, std::nullopt};
    const Controller c777{777, std::nullopt, 0x31, 1, 4, true, {}, std::nullopt};
    const Controller c2000{2000, 5, 0x31, 2, 16, false, {}, std::nullopt};
    return {{c1234, c4321, c777}, {c2000}, {}};
}

class PageServerTest : public ::testing::Test {
protected:
    PageServerTest()
        : site({{"/dev/ttyUSB0", "North"}, {"/dev/ttyUSB1", "South"}, {"rfc2217://127.0.0.1:4001", std::nullopt}},
               demoControllers()),
          server(site, ListenAddress{"127.0.0.1", 0}, Language::English),
          serving([this] { server.run(); }) {}

    // Release comes first, since a held operation would keep awaitIdle() waiting. server.stop()
    // lets run() return, and the join must follow: destroying a thread that is still joinable ends
    // the program.
    ~PageServerTest() override {
        site.release();
        site.stop();
        site.awaitIdle();
        server.stop();
        serving.join();
    }

    std::uint16_t port() const { return server.address().port; }
    std::string host() const { return server.address().authority(); }
    std::string origin() const { return server.address().origin(); }
    // Takes everything after "token=", six characters, so the token has to be the last thing in
    // the address.
    std::string token() const { return server.url().substr(server.url().find("token=") + 6); }

    // The cookie the printed address's token gets, as a browser would send it back.
    std::string cookie() {
        // The token works only once, so the cookie is kept for later calls. get() and post() come
        // through here too: a test that spends the token itself must do so before using them.
        if (cookie_.empty()) {
            const Reply reply = httpRequest(port(), http::verb::get, "/?token=" + token(), {{"Host", host()}});
            const std::string set = std::string(reply[http::field::set_cookie]);
            cookie_ = set.substr(0, set.find(';'));
        }
        return cookie_;
    }

    Reply get(const std::string& target) {
        return httpRequest(port(), http::verb::get, target, {{"Host", host()}, {"Cookie", cookie()}});
    }

    Reply post(const std::string& target, const std::string& body) {
        return httpRequest(port(), http::verb::post, target,
                           {{"Host", host()}, {"Cookie", cookie()}, {"Origin", origin()}}, body);
    }

    // Members are built in this order: the server needs the site, and the thread uses the server
    // as soon as it starts.
    FakeSite site;
    PageServer server;
    std::thread serving;

private:
    std::string cookie_;
};

}  // namespace trovex::page::test
